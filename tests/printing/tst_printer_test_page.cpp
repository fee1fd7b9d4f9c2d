// The printer test page as a real PDF: Arabic shaped and extractable, the
// bundled fonts embedded, the title at the reading start of each language.
#include "l10n/app_locale_state.h"
#include "printing/printer_test_page.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Left and right edges of the words of the page's first text line.
struct LineBox {
    double xMin = 1e9;
    double xMax = -1e9;
};
LineBox firstLine(const QString& bboxHtml) {
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">)re"));
    LineBox box;
    double firstY = -1;
    for (auto it = word.globalMatch(bboxHtml); it.hasNext();) {
        const auto m = it.next();
        const double y = m.captured(2).toDouble();
        if (firstY < 0) {
            firstY = y;
        }
        if (qAbs(y - firstY) > 2) {
            break;
        }
        box.xMin = qMin(box.xMin, m.captured(1).toDouble());
        box.xMax = qMax(box.xMax, m.captured(3).toDouble());
    }
    return box;
}
} // namespace

class TestPrinterTestPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void page_data() {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("arabic") << true << QStringLiteral("طباعة تجريبية") << QStringLiteral("اختبار الطباعة - RuziDov");
        QTest::newRow("english") << false << QStringLiteral("Test print") << QStringLiteral("Print test — RuziDov");
    }
    void page() {
        QFETCH(bool, arabic);
        QFETCH(QString, title);
        QFETCH(QString, body);
        AppLocaleState::instance().setLanguage(arabic ? AppLocaleState::Language::Arabic
                                                      : AppLocaleState::Language::English);
        const QByteArray pdf = PrinterTestPage::buildForCurrentLanguage();
        QVERIFY(pdf.startsWith("%PDF-"));
        QTemporaryDir dir;
        const QString path = dir.filePath("test.pdf");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        f.close();

        const QString info = run("pdfinfo", {path});
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\b")), qPrintable(info));
        QVERIFY2(info.contains("595 x 842 pts (A4)"), qPrintable(info));

        // Extracted in reading order: the shaped glyphs map back to the
        // letters, so the words come out whole.
        // Shaped Arabic comes back as presentation forms, which NFKC folds
        // to the letters; the bidi marks of the extractor are dropped.
        QString text = run("pdftotext", {"-layout", path, "-"}).normalized(QString::NormalizationForm_KC);
        text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")));
        text = text.simplified();
        QVERIFY2(text.contains(title), qPrintable(text));
        QVERIFY2(text.contains("RuziDov"), qPrintable(text));
        if (arabic) {
            QVERIFY2(text.contains(QStringLiteral("اختبار الطباعة")), qPrintable(text));
        } else {
            QVERIFY2(text.contains(body), qPrintable(text));
        }

        const QString fonts = run("pdffonts", {path});
        QVERIFY2(fonts.contains(arabic ? "NotoSansArabic" : "NotoSans"), qPrintable(fonts));

        // Title at the reading start: within the side margin of its edge.
        const LineBox box = firstLine(run("pdftotext", {"-bbox", path, "-"}));
        if (arabic) {
            QVERIFY2(qAbs(box.xMax - (595.28 - 36)) < 6, qPrintable(QString::number(box.xMax)));
            QVERIFY(box.xMin > 300);
        } else {
            QVERIFY2(qAbs(box.xMin - 36) < 6, qPrintable(QString::number(box.xMin)));
            QVERIFY(box.xMax < 300);
        }
        if (qEnvironmentVariableIsSet("RUZIDOV_KEEP_TEST_PDF")) {
            QFile::copy(path, qEnvironmentVariable("RUZIDOV_KEEP_TEST_PDF") + (arabic ? "/ar.pdf" : "/en.pdf"));
        }
    }
};

QTEST_MAIN(TestPrinterTestPage)
#include "tst_printer_test_page.moc"
