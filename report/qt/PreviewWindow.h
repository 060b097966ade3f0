#pragma once
// The report preview: a modal window around QPrintPreviewWidget showing the prepared page
// at 100 %, with print, open/save of a prepared report, export and quick export, zoom, find
// text, copy, page setup, the page navigator and the outline. Its state and decisions are the
// model's (PreviewModel); the window binds widgets to it.
#include <QDialog>
#include <QPrinter>
#include <QString>

#include <string>

#include "report/model/PreviewModel.h"
#include "report/model/PrintCommand.h"
#include "report/qt/Exports.h"

class QLabel;
class QLineEdit;
class QPrintPreviewWidget;
class QToolBar;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace sorvane::report {

class TfrxPreviewForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrxPreviewForm(const Report& report, QWidget* parent = nullptr);
    ~TfrxPreviewForm() override;

    const Report& report() const { return model_.report(); }
    const PreviewModel& model() const { return model_; }
    QPrintPreviewWidget* previewWidget() const { return preview_; }
    // The object marked by the last find or outline entry, empty when none.
    const std::string& highlighted() const { return model_.marked(); }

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
    // Applies a page setup to the shown page and the printer; false after saying why not.
    bool applyPageSetup(const PageSetup& setup);
    void movePage(PageMove move);

    // The path the export dialog proposes for a format in folder.
    QString proposedPath(ExportFormat format, const QString& folder) const;

public slots:
    void print();
    void exportWithDialog(ExportFormat format);
    void saveWithDialog();
    void openWithDialog();
    void findNext();
    void pageSetupWithDialog();
    // Exports in the last export's format under the proposed name into the last folder, asking
    // only before replacing a file (the export dialog when there is no name to propose).
    void quickExport();

private:
    void paintPage(QPrinter* printer);
    void refresh();
    void updateZoomBox();
    void updateNavigator();
    // Scrolls the page so that the marked object shows.
    void scrollToMarked();
    void fillOutline();
    void outlineChosen(QTreeWidgetItem* item);
    void exportedTo(ExportFormat format, const QString& path);
    QString exportFolder() const;

    PreviewModel model_;
    QPrinter previewPrinter_;
    QPrintPreviewWidget* preview_ = nullptr;
    QLineEdit* findEdit_ = nullptr;
    QLabel* status_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QAction* pageActions_[4] = {}; // by PageMove
    QAction* quickExport_ = nullptr;
    QTreeWidget* outline_ = nullptr;
    QString lastFolder_; // of the open/save dialogs
};

// Shows the report in the modal, maximised preview; returns when it is closed.
void showPreview(const Report& report, QWidget* parent);

// The dashboard's print button: prepares the report anew and shows it in the modal,
// maximised preview; returns when the user closes the preview.
void openPrintPreview(const PrintInput& input, QWidget* parent);

} // namespace sorvane::report
