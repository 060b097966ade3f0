/*
 * Feeds the report tests with files from the source tree and with what poppler's command-line
 * tools say about a PDF. Fixture JSON goes through readFile and parseDate into a PrintInput, and
 * the PDF helpers go through run, which waits for the tool to end. testDir() is the root of both
 * the fixture and the golden paths, so one environment variable moves the two together. Failures
 * to read or parse are raised as gtest failures or exceptions, so the helpers belong inside a
 * running test.
 */
#include "ReportTestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "platform/format/DateTime.h"

namespace sorvane::report::testing {

QString testDir() {
    // The variable names the source root, so the subfolder is appended; the compiled-in macro is
    // already the folder itself.
    const QByteArray env = qgetenv("SORVANE_SOURCE_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env) + QStringLiteral("/tests/report");
    return QStringLiteral(SORVANE_REPORT_TEST_DIR);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // Not fatal: the caller goes on with an empty array after the failure is recorded.
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // ASSERT_TRUE returns from the function it stands in, which is why this one must return void.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

static Date parseDate(const QString& iso) {
    const auto dt = parseIsoDateTime(iso.toStdString());
    if (!dt) throw std::runtime_error("bad fixture date " + iso.toStdString());
    return dateOf(*dt);
}

PrintInput loadDashboardFixture(const QString& name, std::map<std::string, LabelFigure>* labelsOut) {
    const QJsonObject o = QJsonDocument::fromJson(readFile(testDir() + QStringLiteral("/fixtures/") + name +
                                                           QStringLiteral(".json")))
                              .object();
    PrintInput in;
    in.settings = RegionalSettings::brazilian();
    in.storeCode = o.value(QLatin1String("storeCode")).toString().toStdString();
    in.calculationDate = parseDate(o.value(QLatin1String("calculationDate")).toString());
    in.comparisonDate = parseDate(o.value(QLatin1String("comparisonDate")).toString());
    in.comparative = o.value(QLatin1String("comparative")).toBool();
    in.calculationStamp = o.value(QLatin1String("calculationStamp")).toString().toStdString();
    // Unlike the two dates above, a stamp that does not parse throws nothing here.
    in.printedAt = parseIsoDateTime(o.value(QLatin1String("printedAt")).toString().toStdString());
    const QJsonObject labels = o.value(QLatin1String("labels")).toObject();
    std::map<std::string, LabelFigure> byName;
    for (auto it = labels.begin(); it != labels.end(); ++it) {
        const QJsonObject l = it.value().toObject();
        const auto colour = Colour::fromName(l.value(QLatin1String("colour")).toString().toStdString());
        byName[it.key().toStdString()] = {l.value(QLatin1String("text")).toString().toStdString(),
                                          colour.value_or(Colour())};
    }
    // Filled before the move below takes the contents of byName away.
    in.figures = figuresFromLabels(byName);
    if (labelsOut) *labelsOut = std::move(byName);
    return in;
}

bool updatingGolden() {
    return qgetenv("SORVANE_UPDATE_GOLDEN") == "1";
}

QString goldenPath(const QString& name) {
    return testDir() + QStringLiteral("/golden/") + name;
}

QString run(const QString& program, const QStringList& args, int* exitCode) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        if (exitCode) *exitCode = -1;
        return {};
    }
    p.waitForFinished(60000);
    // A crash is reported as -1 too, like a failed start.
    if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString& pdfPath) {
    int code = 0;
    QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")}, &code);
    EXPECT_EQ(code, 0) << "pdftotext failed on " << pdfPath.toStdString();
    // Form feeds must become line breaks before the split: simplified() counts them as blanks and
    // would join the lines around them.
    text.replace(QChar(0xFB00), QStringLiteral("ff"))
        .replace(QChar(0xFB01), QStringLiteral("fi"))
        .replace(QChar(0xFB02), QStringLiteral("fl"))
        .replace(QChar(0xFB03), QStringLiteral("ffi"))
        .replace(QChar(0xFB04), QStringLiteral("ffl"))
        .replace(QChar(0x0C), QLatin1Char('\n'));
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.simplified();
        if (!line.isEmpty()) lines << line;
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString pdfInfo(const QString& pdfPath, const QString& field) {
    const QString out = run(QStringLiteral("pdfinfo"), {pdfPath});
    // The colon is part of the match, so "Page" does not pick up the "Pages:" line; size() + 1
    // then skips it.
    for (const QString& line : out.split(QLatin1Char('\n')))
        if (line.startsWith(field + QLatin1Char(':'))) return line.mid(field.size() + 1).trimmed();
    return {};
}

} // namespace sorvane::report::testing
