// The preview window opened by the print command: modal, maximised, 100 %, one page, and
// its actions (export with the proposed names, print, find, copy, save and open).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGraphicsView>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include "ReportTestSupport.h"
#include "platform/ui/Dialogs.h"
#include "report/qt/PreviewWindow.h"
#include "report/qt/WorkbookCheck.h"

using namespace sorvane;
using namespace sorvane::report;
using namespace sorvane::report::testing;

namespace {

// Runs the print command with the preview handed to check instead of blocking.
void printAndInspect(const PrintInput& in, const std::function<void(TfrxPreviewForm&)>& check) {
    // The recorder has to exist before openPrintPreview is called, because the window reaches the
    // test only through its onModal hook.
    ui::DialogRecorder recorder;
    int shown = 0;
    recorder.onModal = [&](QDialog& d) {
        // The hook receives a plain QDialog; the cast tells the preview from another dialog, which
        // fails the test and is not counted.
        auto* form = qobject_cast<TfrxPreviewForm*>(&d);
        EXPECT_NE(form, nullptr);
        if (form) {
            // Counted before check runs, so the count does not depend on how check ends: an ASSERT
            // inside it returns from check alone.
            ++shown;
            check(*form);
        }
        return int(QDialog::Rejected);
    };
    openPrintPreview(in, nullptr);
    // Without this count a print command that opened nothing would pass, since the expectations
    // inside check would not run at all. It also catches a second window.
    EXPECT_EQ(shown, 1);
}

} // namespace

TEST(Preview, OpensModalMaximisedAtFullSizeWithOnePage) {
    printAndInspect(loadDashboardFixture(QStringLiteral("dashboard_simple")), [](TfrxPreviewForm& form) {
        EXPECT_EQ(form.objectName(), "frxPreviewForm");
        EXPECT_TRUE(form.isModal());
        EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(form.zoomPercent(), 100);
        EXPECT_EQ(form.previewWidget()->pageCount(), 1);
        // Memo185 holds the heading that tells the two fixtures apart: "Setembro/2019" here,
        // "COMPARATIVO" in the comparative one. Other tests use it to see which report a window
        // holds.
        EXPECT_EQ(form.report().findObject("Memo185")->text, "Setembro/2019");
        auto* menu = form.findChild<QMenu*>(QStringLiteral("ExportMenu"));
        // Leaves this lambda before the menu is dereferenced; the enclosing test then goes on to
        // the count in printAndInspect.
        ASSERT_NE(menu, nullptr);
        QStringList texts;
        for (QAction* a : menu->actions())
            texts << a->text();
        // The whole list is compared, so the order, the wording and the number of formats are all
        // fixed here. A new export format needs its entry added.
        EXPECT_EQ(texts, QStringList({"Arquivo PDF...", "Imagem JPEG...", "Planilha Excel (XLSX)...",
                                      "Página HTML...", "Planilha XML (Excel 2003)..."}));
        // The tests find actions by object name, so renaming one breaks the lookups even when the
        // visible text stays the same.
        for (const char* name : {"PrintAction", "OpenAction", "SaveAction", "ZoomInAction", "ZoomOutAction",
                                 "FindAction", "CopyAction", "CloseAction"})
            EXPECT_NE(form.findChild<QAction*>(QString::fromLatin1(name)), nullptr) << name;
    });
}

TEST(Preview, PrintingTwiceShowsOnlyTheSecondPage) {
    PrintInput first = loadDashboardFixture(QStringLiteral("dashboard_comparative"));
    // This store code is set only on the first input. Finding it in the second preview would mean
    // that content of the first print had survived.
    first.storeCode = "LOJA-ANTIGA";
    printAndInspect(first, [](TfrxPreviewForm& form) {
        EXPECT_EQ(form.report().findObject("Memo185")->text, "COMPARATIVO");
    });
    printAndInspect(loadDashboardFixture(QStringLiteral("dashboard_simple")), [](TfrxPreviewForm& form) {
        // A second print that appended its page to the first would give 2 here.
        EXPECT_EQ(form.previewWidget()->pageCount(), 1);
        EXPECT_EQ(form.report().findObject("Memo48")->text, "CORVELO");
        EXPECT_EQ(form.report().findObject("Memo185")->text, "Setembro/2019");
        EXPECT_FALSE(form.findText(QStringLiteral("LOJA-ANTIGA")));
        EXPECT_FALSE(form.findText(QStringLiteral("COMPARATIVO")));
    });
}

TEST(Preview, ExportMenuProposesTheFileNameAndWritesTheFile) {
    QTemporaryDir dir;
    const Report report = prepareReport(loadDashboardFixture(QStringLiteral("dashboard_simple")));
    // The window is built directly and not shown; triggering its actions is enough. One window
    // serves all the formats, so an export must also leave it fit for the next.
    TfrxPreviewForm form(report);
    for (const ExportFormatInfo& f : exportFormats()) {
        SCOPED_TRACE(f.suffix);
        // A new recorder for each format starts with no calls, which is what lets the checks below
        // expect exactly one save dialog and read it with front().
        ui::DialogRecorder recorder;
        // The answer carries no extension: for PDF it is "chosen_pdf", and the file expected on
        // disk is "chosen_pdf.pdf".
        recorder.saveFileAnswer = dir.filePath(QStringLiteral("chosen_") + QString::fromLatin1(f.suffix));
        form.findChild<QAction*>(QStringLiteral("Export_") + QString::fromLatin1(f.suffix))->trigger();
        ASSERT_EQ(recorder.texts(ui::DialogKind::SaveFile).size(), 1u);
        // The recorded detail is the path proposed to the user; only its last part is compared, so
        // the starting folder stays open.
        const QString proposed = QFileInfo(recorder.calls().front().detail).fileName();
        // Day and month come without leading zeros and with hyphens, as in 19-9-2019, unlike the
        // 19/09/2019 printed on the page.
        EXPECT_EQ(proposed, QStringLiteral("Balancete - CORVELO 19-9-2019.") + QString::fromLatin1(f.suffix));
        EXPECT_TRUE(recorder.texts(ui::DialogKind::Error).empty());
        // The suffix is added when the user typed none.
        EXPECT_TRUE(QFileInfo::exists(recorder.saveFileAnswer + "." + QString::fromLatin1(f.suffix)));
    }
}

TEST(Preview, AFailedExportShowsAPortugueseMessage) {
    QTemporaryDir dir;
    TfrxPreviewForm form(prepareReport(loadDashboardFixture(QStringLiteral("dashboard_simple"))));
    ui::DialogRecorder recorder;
    // The folder "nope" does not exist, so the file cannot be created. exportTo must report this
    // both by returning false and by one error dialog.
    EXPECT_FALSE(form.exportTo(ExportFormat::Pdf, dir.filePath(QStringLiteral("nope/x.pdf"))));
    const auto errors = recorder.texts(ui::DialogKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors.front().contains(QStringLiteral("não existe"))) << errors.front().toStdString();
    // The cancelled dialog writes nothing and says nothing.
    recorder.clear();
    recorder.saveFileAnswer.clear();
    form.exportWithDialog(ExportFormat::Xlsx);
    EXPECT_TRUE(recorder.texts(ui::DialogKind::Error).empty());
    // The failed export aimed below this same folder, so finding it empty also shows that the
    // failure left no file and did not create "nope".
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(Preview, PrintGoesThroughTheSystemDialogToThePrinter) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("printer.pdf"));
    TfrxPreviewForm form(prepareReport(loadDashboardFixture(QStringLiteral("dashboard_simple"))));
    ui::DialogRecorder recorder;
    bool asked = false;
    // Stands in for the user at the system print dialog: it redirects the printer and accepts. The
    // flag asked proves that the dialog really came up.
    recorder.onModal = [&](QDialog& d) {
        auto* dialog = qobject_cast<QPrintDialog*>(&d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return int(QDialog::Rejected);
        asked = true;
        // Sending the output to a PDF file lets the test read back what was printed without a real
        // printer.
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(out);
        return int(QDialog::Accepted);
    };
    form.findChild<QAction*>(QStringLiteral("PrintAction"))->trigger();
    EXPECT_TRUE(asked);
    EXPECT_EQ(pdfInfo(out, QStringLiteral("Pages")), "1");
    EXPECT_TRUE(pdfText(out).contains(QStringLiteral("Setembro/2019")));

    // Cancelling the dialog prints nothing.
    QFile::remove(out);
    // The first print's file has just been removed, so a file at this path could only come from a
    // print that ignored the rejection.
    recorder.onModal = [](QDialog&) { return int(QDialog::Rejected); };
    form.print();
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST(Preview, FindMarksMatchesInTurnAndSaysWhenNothingMatches) {
    TfrxPreviewForm form(prepareReport(loadDashboardFixture(QStringLiteral("dashboard_simple"))));
    // Lower case on purpose: the match is the text "Total Geral", so the search ignores case.
    EXPECT_TRUE(form.findText(QStringLiteral("total geral")));
    // highlighted() gives the name of the marked object, not its text; findObject turns that name
    // back into the object.
    const std::string first = form.highlighted();
    EXPECT_EQ(form.report().findObject(first)->text, "Total Geral");
    // Searching for the same words again moves on from the current match, even though the case
    // differs from the first search. The page must therefore hold at least two objects with this
    // text.
    EXPECT_TRUE(form.findText(QStringLiteral("Total Geral")));
    EXPECT_NE(form.highlighted(), first) << "the next match, not the same one";
    EXPECT_TRUE(form.findText(QStringLiteral("1.234.567,89")));
    EXPECT_EQ(form.highlighted(), "Memo28");
    EXPECT_FALSE(form.findText(QStringLiteral("não está na página")));
    // A search without a match also drops the previous mark, here Memo28, instead of leaving it on
    // the page.
    EXPECT_EQ(form.highlighted(), "");
    EXPECT_TRUE(form.findChild<QLabel*>(QStringLiteral("StatusLabel"))->text().contains("não encontrado"));
}

TEST(Preview, CopyPutsThePageOnTheClipboard) {
    TfrxPreviewForm form(prepareReport(loadDashboardFixture(QStringLiteral("dashboard_simple"))));
    // Emptied first so that an image left there earlier cannot satisfy the check.
    QApplication::clipboard()->clear();
    form.findChild<QAction*>(QStringLiteral("CopyAction"))->trigger();
    const QImage img = QApplication::clipboard()->image();
    ASSERT_FALSE(img.isNull());
    // Compares proportions only, about 1.414 for landscape A4, so the copy's resolution may
    // change. The tolerance covers rounding to whole pixels.
    EXPECT_NEAR(double(img.width()) / img.height(), 297.0 / 210.0, 0.01);
}

TEST(Preview, SaveAndOpenAPreparedReport) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.balrep"));
    // The two windows start from different fixtures; with the same one, an openFrom that did
    // nothing would pass.
    TfrxPreviewForm saved(prepareReport(loadDashboardFixture(QStringLiteral("dashboard_comparative"))));
    ASSERT_TRUE(saved.saveTo(path));

    TfrxPreviewForm other(prepareReport(loadDashboardFixture(QStringLiteral("dashboard_simple"))));
    ui::DialogRecorder recorder;
    ASSERT_TRUE(other.openFrom(path));
    // Comparing the JSON forms covers everything toJson writes, not just a few chosen objects.
    EXPECT_EQ(other.report().toJson(), saved.report().toJson());
    EXPECT_EQ(other.previewWidget()->pageCount(), 1);
    // A broken file leaves the page as it was and says so.
    writeFile(dir.filePath(QStringLiteral("bad.balrep")), "{}");
    // "{}" is well-formed JSON without any report in it, so parsing alone does not reveal the
    // problem; the content has to be refused.
    EXPECT_FALSE(other.openFrom(dir.filePath(QStringLiteral("bad.balrep"))));
    // The recorder has been in place since before the good file was opened, so a total of one also
    // shows that opening it raised no error.
    EXPECT_EQ(recorder.texts(ui::DialogKind::Error).size(), 1u);
    // "COMPARATIVO" comes from the file opened successfully before; the refused file must not
    // bring back the window's original report either.
    EXPECT_EQ(other.report().findObject("Memo185")->text, "COMPARATIVO");
}

TEST(Preview, ZoomStepsAndBox) {
    TfrxPreviewForm form(prepareReport(loadDashboardFixture(QStringLiteral("dashboard_simple"))));
    form.findChild<QAction*>(QStringLiteral("ZoomInAction"))->trigger();
    // The levels are not evenly spaced: one step in goes from 100 to 150, and two steps out from
    // there end at 75.
    EXPECT_EQ(form.zoomPercent(), 150);
    form.findChild<QAction*>(QStringLiteral("ZoomOutAction"))->trigger();
    form.findChild<QAction*>(QStringLiteral("ZoomOutAction"))->trigger();
    EXPECT_EQ(form.zoomPercent(), 75);
    form.setZoomPercent(100);
    EXPECT_EQ(form.zoomPercent(), 100);
}

TEST(Preview, PageSetupDialogChangesThePaperThePreviewAndThePrintedPage) {
    QTemporaryDir dir;
    TfrxPreviewForm form(prepareReport(loadDashboardFixture(QStringLiteral("dashboard_simple"))));
    ui::DialogRecorder recorder;
    QString refused;
    // Plays the user inside the dialog in two rounds, first with margins that must be refused,
    // then with valid settings. The hook runs while the action is being triggered, so the refusal
    // text is kept in a local for checking afterwards.
    recorder.onModal = [&](QDialog& d) {
        if (d.objectName() != QLatin1String("PageSetupDialog")) return int(QDialog::Rejected);
        auto* paper = d.findChild<QComboBox*>(QStringLiteral("PaperBox"));
        // The blank after "A4" keeps a longer name that merely begins with those characters from
        // matching.
        EXPECT_TRUE(paper->currentText().startsWith("A4 ")) << paper->currentText().toStdString();
        EXPECT_TRUE(d.findChild<QRadioButton*>(QStringLiteral("LandscapeButton"))->isChecked());
        EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("PrinterBox"))->currentText(),
                  "Impressora padrão do sistema");
        auto* left = d.findChild<QDoubleSpinBox*>(QStringLiteral("MarginLeft"));
        auto* right = d.findChild<QDoubleSpinBox*>(QStringLiteral("MarginRight"));
        EXPECT_EQ(left->value(), 10.0);
        // Margins that leave no room: OK keeps the dialog open and says why.
        left->setValue(150);
        // 150 + 150 = 300 mm is more than the 297 mm width of the landscape sheet.
        right->setValue(150);
        d.accept();
        // A QDialog's result starts as Rejected, so reading Rejected after accept() shows that the
        // dialog did not close as accepted.
        EXPECT_EQ(d.result(), int(QDialog::Rejected)) << "still open";
        refused = d.findChild<QLabel*>(QStringLiteral("ProblemLabel"))->text();
        left->setValue(20);
        right->setValue(10);
        // Looked up by the start of the text, so neither the item's position in the list nor what
        // follows the name matters.
        paper->setCurrentIndex(paper->findText(QStringLiteral("Carta"), Qt::MatchStartsWith));
        d.findChild<QRadioButton*>(QStringLiteral("PortraitButton"))->setChecked(true);
        d.accept();
        // Passes on what the second accept() left as the result, so the settings are applied only
        // if the dialog really accepted them.
        return d.result();
    };
    form.findChild<QAction*>(QStringLiteral("PageSetupAction"))->trigger();
    EXPECT_TRUE(refused.startsWith("As margens são grandes demais")) << refused.toStdString();
    const PageSetup setup = form.model().pageSetup();
    // Letter is 8.5 x 11 inches, which is 215.9 x 279.4 mm; in portrait the short side is the
    // width.
    EXPECT_EQ(setup.sheet(), (SizeMm{215.9, 279.4}));
    EXPECT_FALSE(setup.landscape);
    // The left margin comes first: 20 as entered, the right one put back to 10, and the other two
    // untouched at 10.
    EXPECT_EQ(setup.margins, (MarginsMm{20, 10, 10, 10}));

    // So does the printed page: Letter portrait, the content shrunk into it.
    const QString out = dir.filePath(QStringLiteral("letter.pdf"));
    // Replaces the page setup hook, since the next modal dialog expected is the print dialog.
    recorder.onModal = [&](QDialog& d) {
        auto* dialog = qobject_cast<QPrintDialog*>(&d);
        if (!dialog) return int(QDialog::Rejected);
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(out);
        return int(QDialog::Accepted);
    };
    form.print();
    // pdfinfo reports points, 72 to the inch: 8.5 x 72 = 612 and 11 x 72 = 792.
    EXPECT_TRUE(pdfInfo(out, QStringLiteral("Page size")).startsWith("612 x 792"))
        << pdfInfo(out, QStringLiteral("Page size")).toStdString();
    const QString text = pdfText(out);
    // Nothing is cut at the right edge: the last column group and the printing stamp print.
    for (const char* s : {"Setembro/2019", "Saldos", "-3.066,32", "Impresso em:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
}

TEST(Preview, NavigatorAndOutline) {
    TfrxPreviewForm form(prepareReport(loadDashboardFixture(QStringLiteral("dashboard_simple"))));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("PageLabel"))->text(), "Página 1 de 1");
    // On a single page there is nowhere to go in either direction, so all four actions are
    // disabled.
    for (const char* name : {"FirstPageAction", "PriorPageAction", "NextPageAction", "LastPageAction"})
        EXPECT_FALSE(form.findChild<QAction*>(QString::fromLatin1(name))->isEnabled()) << name;

    auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("OutlineTree"));
    ASSERT_NE(tree, nullptr);
    auto* toggle = form.findChild<QAction*>(QStringLiteral("OutlineAction"));
    // The form is not shown in this test, so isVisible() would be false whatever the toggle did.
    // isVisibleTo asks whether the tree would be visible if the form were.
    EXPECT_FALSE(tree->isVisibleTo(&form));
    toggle->trigger();
    EXPECT_TRUE(tree->isVisibleTo(&form));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* page = tree->topLevelItem(0);
    EXPECT_EQ(page->text(0), "Página 1");
    // One child per section of the page; the indexes used below, 0 to 9, depend on this count.
    ASSERT_EQ(page->childCount(), 10);
    EXPECT_EQ(page->child(0)->text(0), "Estoque");
    EXPECT_EQ(page->child(9)->text(0), "Saldos");
    // Emitting the signal takes the place of a mouse click. Child 7 is "Faturamento", as the
    // status text confirms, and its mark lands on Memo137.
    emit tree->itemClicked(page->child(7), 0);
    EXPECT_EQ(form.highlighted(), "Memo137");
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("StatusLabel"))->text(), "Seção: Faturamento");
    EXPECT_EQ(form.previewWidget()->currentPage(), 1);
}

TEST(Preview, QuickExportWritesTheLastFormatUnderTheProposedNameAndAsksBeforeReplacing) {
    QTemporaryDir dir;
    const Report report = prepareReport(loadDashboardFixture(QStringLiteral("dashboard_simple")));
    {
        TfrxPreviewForm form(report);
        ui::DialogRecorder recorder;
        // The chosen name differs from the proposed one, so the quick export further down finds
        // its target free and has no reason to ask.
        recorder.saveFileAnswer = dir.filePath(QStringLiteral("escolhido.xlsx"));
        form.exportWithDialog(ExportFormat::Xlsx);
        // The action's text names the last format used, so it must change as soon as the export is
        // done. The block then closes this window, and the next one can know the format only from
        // what was remembered outside it.
        EXPECT_EQ(form.findChild<QAction*>(QStringLiteral("QuickExportAction"))->text(), "Exportar XLSX");
    }
    // The next preview remembers the format and folder.
    TfrxPreviewForm form(report);
    auto* quick = form.findChild<QAction*>(QStringLiteral("QuickExportAction"));
    EXPECT_EQ(quick->text(), "Exportar XLSX");
    ui::DialogRecorder recorder;
    quick->trigger();
    const QString target = dir.filePath(QStringLiteral("Balancete - CORVELO 19-9-2019.xlsx"));
    EXPECT_TRUE(QFileInfo::exists(target));
    // Checked over all kinds of dialog, so neither a save dialog, a question nor an error may
    // appear.
    EXPECT_TRUE(recorder.calls().empty()) << "no dialog for a new file";
    EXPECT_TRUE(completeWorkbook(readFile(target)));

    // An existing file is replaced only when the user says so.
    writeFile(target, "antigo");
    // The file now holds "antigo", which is not a workbook, so its content tells whether it was
    // replaced: unchanged after a no, a complete workbook after a yes.
    recorder.questionAnswer = false;
    quick->trigger();
    // The recorder still holds its whole history; the count is one because the first quick export
    // asked nothing.
    ASSERT_EQ(recorder.texts(ui::DialogKind::Question).size(), 1u);
    EXPECT_TRUE(recorder.texts(ui::DialogKind::Question).front().contains("já existe"));
    EXPECT_EQ(readFile(target), "antigo");
    recorder.questionAnswer = true;
    quick->trigger();
    EXPECT_TRUE(completeWorkbook(readFile(target)));

    // When the folder is gone the export dialog asks where.
    QTemporaryDir other;
    // Deletes the remembered folder itself, so the quick export can no longer write there.
    ASSERT_TRUE(dir.remove());
    // Drops the recorded questions so that front() below is the save dialog.
    recorder.clear();
    recorder.saveFileAnswer = other.filePath(QStringLiteral("novo.xlsx"));
    quick->trigger();
    ASSERT_EQ(recorder.texts(ui::DialogKind::SaveFile).size(), 1u);
    // Only the end of the proposed path is checked, which leaves open the folder the dialog starts
    // in.
    EXPECT_TRUE(recorder.calls().front().detail.endsWith("/Balancete - CORVELO 19-9-2019.xlsx"));
    EXPECT_TRUE(QFileInfo::exists(recorder.saveFileAnswer));
}

TEST(Preview, ChoosingASectionScrollsThePageToIt) {
    TfrxPreviewForm form(prepareReport(loadDashboardFixture(QStringLiteral("dashboard_simple"))));
    // A small window and a 200 % zoom make the page larger than the view, without which there
    // would be nothing to scroll.
    form.resize(700, 500);
    form.show();
    form.setZoomPercent(200);
    // Lets the pending layout and resize events run, so that the scroll bars have their final
    // ranges before they are read.
    QApplication::processEvents();
    auto* view = form.previewWidget()->findChild<QGraphicsView*>();
    ASSERT_NE(view, nullptr);
    QScrollBar* across = view->horizontalScrollBar();
    QScrollBar* down = view->verticalScrollBar();
    ASSERT_GT(across->maximum(), 0) << "the page is wider than the window at 200 %";
    // Starts at the top left corner, so any later offset comes from choosing the section.
    across->setValue(0);
    down->setValue(0);

    auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("OutlineTree"));
    QTreeWidgetItem* page = tree->topLevelItem(0);
    emit tree->itemClicked(page->child(9), 0); // "Saldos", the last column group
    // Kept as a yardstick: the jump back to a left-hand section must end below a quarter of it.
    // Relative limits hold whatever the screen's resolution.
    const int right = across->value();
    EXPECT_GT(right, across->maximum() / 2) << "scrolled to the right-hand column";
    EXPECT_GT(down->value(), 0);
    emit tree->itemClicked(page->child(1), 0); // "Inadimplência", left and lower down
    EXPECT_LT(across->value(), right / 4);
    // The find shows its match the same way.
    across->setValue(0);
    // Scrolled back to the left first, so that reaching the right half can only be the work of the
    // find.
    EXPECT_TRUE(form.findText(QStringLiteral("Frete (+)")));
    EXPECT_GT(across->value(), across->maximum() / 2);
}
