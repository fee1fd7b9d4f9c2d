// Product pictures: stored paths and the managed folder, picker import, the
// optimizer and the white-background removal, on real files.
#include "platform/app_data_paths.h"
#include "catalog/product_image_storage.h"
#include "support/test_app_data.h"
#include "catalog/image_white_background_strip.h"
#include "catalog/product_image_optimizer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QtTest>
#include <memory>

namespace {
QImage photo(int w, int h) {
    // An opaque picture with no near-white pixel.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Red and green run from 20 up to at most 219 and blue stays at 90. With a width of
            // 4000 the last column gives 199 + 20 = 219.
            line[x] = qRgb((x * 200) / w + 20, (y * 200) / h + 20, 90);
        }
    }
    return img;
}

QByteArray formatOf(const QString& path) {
    QImageReader r(path);
    // Without this the reader may go by the file's suffix, and several tests store PNG bytes under
    // another suffix on purpose.
    r.setDecideFormatFromContent(true);
    return r.format();
}
} // namespace

// Each test gets its own application-data folder with an empty picture folder in it, so files can
// be counted and names reused between tests.
class TstCatalogImages : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestAppData> _app;
    QString images() { return ProductImageStorage::imagesDirectoryPath(); }
    QString inImages(const QString& name) { return QDir(images()).filePath(name); }

private slots:
    void init() {
        _app = std::make_unique<TestAppData>();
        // Comes after the scope is made, because the picture folder lies inside the
        // application-data folder that the scope sets up.
        ProductImageStorage::ensureDirectory();
    }
    void cleanup() { _app.reset(); }

    void displayPaths_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected"); // "@" stands for the application-data folder
        QTest::newRow("managed") << "product_images/a.jpg" << "@/product_images/a.jpg";
        QTest::newRow("backslash") << "product_images\\a.jpg" << "@/product_images/a.jpg";
        // Absolute paths come back as they were stored, with their backslashes, while the relative
        // row above has its backslash turned into a slash.
        QTest::newRow("windows absolute") << "C:\\Pictures\\x.jpg" << "C:\\Pictures\\x.jpg";
        QTest::newRow("absolute") << "/srv/pics/x.jpg" << "/srv/pics/x.jpg";
        // A relative path outside the picture folder is joined to the application-data folder
        // itself, after the blanks around it are cut.
        QTest::newRow("relative") << " pics/x.jpg " << "@/pics/x.jpg";
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("escapes folder") << "product_images/../../etc/passwd" << "";
    }
    void displayPaths() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        // The folder is filled in here because QtTest runs the data function before init(), when
        // this test's folder does not exist yet.
        expected.replace("@", AppDataPaths::appDataDirectoryPath());
        QCOMPARE(ProductImageStorage::resolveDisplayPath(stored), expected);
    }

    void managedPaths() {
        QVERIFY(ProductImageStorage::isManagedPath("product_images\\a.png"));
        QVERIFY(ProductImageStorage::isManagedPath(inImages("b.png")));
        // The folder itself counts as managed, as do stored relative paths and full paths inside
        // it. What decides is where the path leads once ".." is resolved, as the last two checks
        // show.
        QVERIFY(ProductImageStorage::isManagedPath(images()));
        QVERIFY(!ProductImageStorage::isManagedPath("/srv/pics/x.jpg"));
        QVERIFY(!ProductImageStorage::isManagedPath(" "));
        QVERIFY(!ProductImageStorage::isManagedPath("product_images/../secret.txt"));
        QVERIFY(!ProductImageStorage::isManagedPath(inImages("../store_settings.json")));
        // Only the last part of the name is kept, so neither ".." nor a subfolder can lead the
        // result out of the picture folder.
        QCOMPARE(ProductImageStorage::relativeStoragePath("../../x.png"), QString("product_images/x.png"));
        QCOMPARE(ProductImageStorage::relativeStoragePath("sub\\y.jpg"), QString("product_images/y.jpg"));
    }

    void existingManagedRelative() {
        TestAppData::writeFile(inImages("a.jpg"), "x");
        TestAppData::writeFile(inImages("a.webp"), "x");
        TestAppData::writeFile(inImages("c.png"), "x");
        QCOMPARE(ProductImageStorage::resolveExistingManagedRelative("product_images\\c.png"),
                 std::optional<QString>("product_images/c.png"));
        // There is no a.png, so a file with the same base name is taken. Both a.jpg and a.webp
        // exist, and the JPEG wins.
        QCOMPARE(ProductImageStorage::resolveExistingManagedRelative("product_images/a.png"),
                 std::optional<QString>("product_images/a.jpg"));
        QVERIFY(!ProductImageStorage::resolveExistingManagedRelative("product_images/zzz.png"));
        // An a.jpg does lie in the managed folder, but a path from elsewhere is not matched to it
        // by name.
        QVERIFY(!ProductImageStorage::resolveExistingManagedRelative("/srv/a.jpg"));
    }

    void largePhotoBecomesJpeg() {
        const QString input = inImages("big.import");
        QVERIFY(photo(4000, 3000).save(input, "PNG"));
        const QString out = ProductImageOptimizer::optimizeFile(input);
        QCOMPARE(QFileInfo(out).fileName(), QString("big.jpg"));
        QVERIFY(!QFile::exists(input));
        QCOMPARE(formatOf(out), QByteArray("jpeg"));
        const QImage back(out);
        // The longer edge is brought down to 1024, a factor of 0.256, and 3000 * 0.256 gives 768.
        QCOMPARE(back.size(), QSize(1024, 768));
        QVERIFY(QFileInfo(out).size() <= ProductImageOptimizer::kTargetBytes);
    }

    void whiteBackgroundLogoBecomesTrimmedPng() {
        QImage logo(300, 200, QImage::Format_RGB32);
        logo.fill(Qt::white);
        for (int y = 50; y < 100; ++y)
            for (int x = 40; x < 140; ++x) logo.setPixel(x, y, qRgb(20, 30, 160));
        const QString input = inImages("logo.jpg");
        QVERIFY(logo.save(input, "PNG")); // PNG bytes behind a .jpg name: decided by content
        const QString out = ProductImageOptimizer::optimizeFile(input);
        QCOMPARE(QFileInfo(out).fileName(), QString("logo.png"));
        QCOMPARE(formatOf(out), QByteArray("png"));
        QVERIFY(!QFile::exists(input));
        const QImage back(out);
        // The mark covers x 40 to 139 and y 50 to 99, that is 100 by 50; the margin makes it 104
        // by 54. Pixel (0, 0) is thus margin, and (50, 20) lies inside the mark.
        QCOMPARE(back.size(), QSize(104, 54)); // the mark plus 2 pixels each side
        QCOMPARE(qAlpha(back.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(back.pixel(50, 20)), 255);
    }

    void highlightsMakeAPhotoPngAndTransparentStaysWhole() {
        QImage img = photo(200, 100);
        // This white square does not touch the border of the picture, yet it becomes transparent.
        // The result must then be a PNG, as JPEG has no transparency, and nothing is trimmed
        // because the photo reaches all four edges.
        for (int y = 40; y < 60; ++y)
            for (int x = 90; x < 110; ++x) img.setPixel(x, y, qRgb(255, 255, 255));
        const QString input = inImages("spot.import");
        QVERIFY(img.save(input, "PNG"));
        const QString out = ProductImageOptimizer::optimizeFile(input);
        QVERIFY(out.endsWith(".png"));
        QCOMPARE(QImage(out).size(), QSize(200, 100));
        QCOMPARE(qAlpha(QImage(out).pixel(100, 50)), 0);

        QImage clear(80, 60, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        const QString input2 = inImages("clear.import");
        QVERIFY(clear.save(input2, "PNG"));
        const QString out2 = ProductImageOptimizer::optimizeFile(input2);
        // With no visible pixel there is nothing to trim to, so the size is kept instead of
        // shrinking to nothing.
        QCOMPARE(QImage(out2).size(), QSize(80, 60));
    }

    void untouchedFiles() {
        const QString text = inImages("notes.import");
        TestAppData::writeFile(text, "not a picture");
        // Getting the given path back means that nothing was converted. This holds for text, an
        // empty file and a path without a file, and the text keeps its bytes.
        QCOMPARE(ProductImageOptimizer::optimizeFile(text), text);
        QCOMPARE(TestAppData::readFile(text), QByteArray("not a picture"));
        const QString empty = inImages("empty.import");
        TestAppData::writeFile(empty, "");
        QCOMPARE(ProductImageOptimizer::optimizeFile(empty), empty);
        QCOMPARE(ProductImageOptimizer::optimizeFile(inImages("missing.png")), inImages("missing.png"));
    }

    void jpegSearchSteps() {
        QList<int> qualities;
        QList<int> edges;
        int q = ProductImageOptimizer::kStartQuality;
        int e = 1024;
        // Each step is fed back in until there is none left. Quality falls first, by 8 at a time
        // down to 53, and then the edge shrinks to three quarters: 1024, 768, 576, 432, 324. The
        // next would be 243, below the floor, so the last edge is 320.
        while (auto step = ProductImageOptimizer::nextJpegStep(q, e)) {
            q = step->quality;
            e = step->edge;
            qualities << q;
            edges << e;
        }
        QCOMPARE(qualities.mid(0, 4), (QList<int>{77, 69, 61, 53}));
        QCOMPARE(edges.mid(4), (QList<int>{768, 576, 432, 324, 320}));
        QCOMPARE(q, 53);
        QCOMPARE(e, 320);

        // Noise compresses badly: the result ends within the byte budget.
        QImage noise(1024, 1024, QImage::Format_RGB32);
        auto* rng = QRandomGenerator::global();
        for (int y = 0; y < 1024; ++y) {
            auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
            // Channels stay below 240, so no pixel is near white. Otherwise the picture would be
            // treated as one with a background to remove and would end as a PNG.
            for (int x = 0; x < 1024; ++x) line[x] = qRgb(rng->bounded(240), rng->bounded(240), rng->bounded(240));
        }
        const QString input = inImages("noise.import");
        QVERIFY(noise.save(input, "PNG"));
        const QString out = ProductImageOptimizer::optimizeFile(input);
        QVERIFY(out.endsWith(".jpg"));
        // The search may run out of steps before the budget is met, and a picture at the smallest
        // edge is accepted as well.
        QVERIFY(QFileInfo(out).size() <= ProductImageOptimizer::kTargetBytes || QImage(out).width() <= 320);
    }

    void whiteBackgroundStrip() {
        QImage img(100, 100, QImage::Format_ARGB32);
        img.fill(Qt::white);
        for (int y = 10; y < 20; ++y)
            for (int x = 10; x < 20; ++x) img.setPixel(x, y, qRgba(10, 10, 10, 255));
        const QString path = _app->path("logo.jpg");
        QVERIFY(img.save(path, "PNG"));
        // Unlike the optimizer, this rewrites the file under its own name: logo.jpg stays logo.jpg
        // and holds PNG data. The 10 by 10 mark with 2 pixels on each side gives the 14 by 14
        // below.
        QVERIFY(ImageWhiteBackgroundStrip::stripWhiteBackgroundFromImageFile(path));
        QCOMPARE(formatOf(path), QByteArray("png"));
        const QImage back(path);
        QCOMPARE(back.size(), QSize(14, 14));
        QCOMPARE(qAlpha(back.pixel(0, 0)), 0);

        QImage white(30, 20, QImage::Format_ARGB32);
        white.fill(Qt::white);
        const QString allWhite = _app->path("white.png");
        QVERIFY(white.save(allWhite, "PNG"));
        // An all-white picture counts as handled, but it keeps its size because no mark is left to
        // trim to.
        QVERIFY(ImageWhiteBackgroundStrip::stripWhiteBackgroundFromImageFile(allWhite));
        QCOMPARE(QImage(allWhite).size(), QSize(30, 20));

        QVERIFY(!ImageWhiteBackgroundStrip::stripWhiteBackgroundFromImageFile(_app->path("none.png")));
        TestAppData::writeFile(_app->path("text.png"), "hello");
        QVERIFY(!ImageWhiteBackgroundStrip::stripWhiteBackgroundFromImageFile(_app->path("text.png")));
    }

    void pickerImport() {
        QVERIFY(!ProductImageStorage::importFromPicker(_app->path("nothing.jpg")));
        // A failed import must not leave a half-made file in the folder.
        QCOMPARE(QDir(images()).entryList(QDir::Files).size(), 0);
        const QString picked = _app->path("picked.JPEG");
        QVERIFY(photo(1500, 500).save(picked, "JPEG"));
        const auto stored = ProductImageStorage::importFromPicker(picked);
        QVERIFY(stored);
        QVERIFY(stored->startsWith("product_images/"));
        QVERIFY(stored->endsWith(".jpg"));
        QVERIFY(QFile::exists(ProductImageStorage::resolveDisplayPath(*stored)));
        // 1500 by 500 is scaled by 1024 / 1500, which makes the height 341.3, stored as 341.
        QCOMPARE(QImage(ProductImageStorage::resolveDisplayPath(*stored)).size(), QSize(1024, 341));
        QCOMPARE(QDir(images()).entryList({"*.import"}, QDir::Files).size(), 0);
        const QString text = _app->path("readme.txt");
        TestAppData::writeFile(text, "words");
        const auto kept = ProductImageStorage::importFromPicker(text);
        // Text cannot be read as a picture, so the optimizer leaves it alone and the copy keeps
        // its working suffix. The import still succeeds.
        QVERIFY(kept && kept->endsWith(".import"));
    }
};

QTEST_GUILESS_MAIN(TstCatalogImages)
#include "tst_catalog_images.moc"
