#pragma once
// The report preview: a modal window around QPrintPreviewWidget showing the prepared page
// at 100 %, with print, open/save of a prepared report, export, zoom, find text and copy.
#include <QDialog>
#include <QPrinter>
#include <QString>

#include <string>

#include "report/model/PrintCommand.h"
#include "report/qt/Exports.h"

class QLabel;
class QLineEdit;
class QPrintPreviewWidget;
class QToolBar;
class QComboBox;

namespace sorvane::report {

class TfrxPreviewForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrxPreviewForm(const Report& report, QWidget* parent = nullptr);
    ~TfrxPreviewForm() override;

    const Report& report() const { return report_; }
    QPrintPreviewWidget* previewWidget() const { return preview_; }
    // The object marked by the last find, empty when none.
    const std::string& highlighted() const { return highlight_; }

    // The actions, callable without their dialogs. Each returns false after telling the
    // user what went wrong.
    bool exportTo(ExportFormat format, const QString& path);
    bool saveTo(const QString& path);
    bool openFrom(const QString& path);
    bool printTo(QPrinter& printer);
    // Marks the next object after the current one whose text contains text (ignoring
    // case), wrapping at the end; false when no object holds it.
    bool findText(const QString& text);
    void copyPage();
    void setZoomPercent(int percent);
    int zoomPercent() const;

    // The path the export dialog proposes for a format in folder.
    QString proposedPath(ExportFormat format, const QString& folder) const;

public slots:
    void print();
    void exportWithDialog(ExportFormat format);
    void saveWithDialog();
    void openWithDialog();
    void findNext();

private:
    void paintPage(QPrinter* printer);
    void refresh();
    void updateZoomBox();

    Report report_;
    QPrinter previewPrinter_;
    QPrintPreviewWidget* preview_ = nullptr;
    QLineEdit* findEdit_ = nullptr;
    QLabel* status_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    std::string highlight_;
    QString lastFolder_;
};

// Shows the report in the modal, maximised preview; returns when it is closed.
void showPreview(const Report& report, QWidget* parent);

// The dashboard's print button: prepares the report anew and shows it in the modal,
// maximised preview; returns when the user closes the preview.
void openPrintPreview(const PrintInput& input, QWidget* parent);

} // namespace sorvane::report
