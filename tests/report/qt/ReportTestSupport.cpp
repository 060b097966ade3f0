/*
 * Gives the Qt report tests file access, extracts text, facts and pictures from PDFs through
 * poppler's command line tools, and compares pixels. The PDF helpers share run, which waits for
 * the program and returns its output; pdfText and rasterise also expect exit code 0. Failures are
 * recorded in the running test, not thrown, so callers go on with whatever came back unless they
 * assert on it.
 */
#include "ReportTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace sorvane::report::testing {

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // ASSERT_TRUE leaves only this helper; the calling test carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QString run(const QString& program, const QStringList& args, int* exitCode) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        if (exitCode) *exitCode = -1;
        return {};
    }
    p.waitForFinished(60000);
    // After a crash exitCode() has no meaning, so -1 is reported.
    if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString& pdfPath) {
    int code = 0;
    QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")}, &code);
    EXPECT_EQ(code, 0) << "pdftotext failed on " << pdfPath.toStdString();
    text.replace(QChar(0xFB00), QStringLiteral("ff"))
        .replace(QChar(0xFB01), QStringLiteral("fi"))
        .replace(QChar(0xFB02), QStringLiteral("fl"))
        .replace(QChar(0xFB03), QStringLiteral("ffi"))
        .replace(QChar(0xFB04), QStringLiteral("ffl"))
        .replace(QChar(0x0C), QLatin1Char('\n'));
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Collapses the padding that -layout inserts to keep columns apart, so texts compare equal
        // whatever the spacing.
        line = line.simplified();
        if (!line.isEmpty()) lines << line;
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString pdfInfo(const QString& pdfPath, const QString& field) {
    const QString out = run(QStringLiteral("pdfinfo"), {pdfPath});
    // Matching the colon too keeps "Page" from finding "Pages:".
    for (const QString& line : out.split(QLatin1Char('\n')))
        if (line.startsWith(field + QLatin1Char(':'))) return line.mid(field.size() + 1).trimmed();
    return {};
}

double meanDifference(const QImage& a, const QImage& b) {
    // RGB32 makes each scan line an array of QRgb, as the casts below require.
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    // If only red differs, by 30 in every pixel, the result is 30 / 3 = 10.
    return sum / (3.0 * x.width() * x.height());
}

QImage rasterise(const QString& pdf, const QString& dir, int dpi) {
    int code = 0;
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"),
         pdf, dir + QStringLiteral("/page")},
        &code);
    EXPECT_EQ(code, 0);
    // -singlefile leaves out the page number, hence page.png; another call with the same dir
    // overwrites it.
    return QImage(dir + QStringLiteral("/page.png"));
}

bool regionIsWhite(const QImage& img, const QRect& r) {
    // QRect's right and bottom are inclusive, hence <=.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 200) return false;
    return true;
}

} // namespace sorvane::report::testing
