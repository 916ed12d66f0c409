// The window's placement and layout arithmetic in twips, and the start-up
// rules for the data folder, the caption and the numbers in the settings.

#include "app/commandline.h"
#include "app/placement/geometry.h"
#include "app/placement/keptplacement.h"

#include "version.h"

#include <QTest>

using namespace Qt::StringLiterals;
using geometry::Placement;
using geometry::PlacementInput;

// QTest data columns and QFETCH carry their values through QVariant, so each type used as a column
// here must be declared as a metatype, or the addColumn and QFETCH calls do not compile.
Q_DECLARE_METATYPE(PlacementInput)
Q_DECLARE_METATYPE(Placement)
Q_DECLARE_METATYPE(geometry::Rect)
Q_DECLARE_METATYPE(std::optional<QString>)

class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    void placeWindow_data();
    void placeWindow();
    void defaultWindowLayout();
    void layoutSize_data();
    void layoutSize();
    void sizeFromSetting_data();
    void sizeFromSetting();
    void settingNumber_data();
    void settingNumber();
    void writtenAtQuit_data();
    void writtenAtQuit();
    void namedDataFolder_data();
    void namedDataFolder();
    void argumentText();
    void caption();
};

// 1024 x 768 pixels at 15 twips per pixel.
constexpr double ScreenWidth = 15360;
constexpr double ScreenHeight = 11520;

// Builds a placement request on the screen above; when top and left are left empty the window is
// centred, as the first row of placeWindow_data checks.
PlacementInput input(int width, int height, std::optional<double> top = {}, std::optional<double> left = {})
{
    return {width, height, top, left, ScreenWidth, ScreenHeight};
}

void PlacementTest::placeWindow_data()
{
    QTest::addColumn<PlacementInput>("in");
    QTest::addColumn<Placement>("expected");

    // Placement is top, left, width, height. Centring gives top (11520 − 3465) / 2 = 4027.5 and
    // left (15360 − 7455) / 2 = 3952.5, each rounded half to the even neighbour.
    QTest::newRow("centred, 4027.5 and 3952.5 round to even") << input(7455, 3465) << Placement{4028, 3952, 7455, 3465};
    QTest::newRow("remembered left -500 opens at 2") << input(7455, 3465, 1000, -500) << Placement{1000, 2, 7455, 3465};
    QTest::newRow("remembered top 0 opens at 2") << input(7455, 3465, 0, 1000) << Placement{2, 1000, 7455, 3465};
    // 10000 + 7455 runs past 15360, so the width becomes 15360 − 10000 = 5360 while the left
    // stays.
    QTest::newRow("past the right edge shrinks")
        << input(7455, 3465, 1000, 10000) << Placement{1000, 10000, 5360, 3465};
    // 15360 − 14000 leaves only 1360, below the smallest width 3520, so the width is 3520 and the
    // left moves back to 15360 − 3520 = 11840.
    QTest::newRow("far right keeps the smallest width at the edge")
        << input(7455, 3465, 1000, 14000) << Placement{1000, 11840, 3520, 3465};
    // 11520 − 10500 leaves only 1020, below the smallest height 1770, so the height is 1770 and
    // the top moves up to 11520 − 1770 = 9750.
    QTest::newRow("far down keeps the smallest height at the edge")
        << input(7455, 3465, 10500, 1000) << Placement{9750, 1000, 7455, 1770};
    QTest::newRow("a fractional position stays")
        << input(7455, 3465, 1234.5, 99.5) << Placement{1234.5, 99.5, 7455, 3465};
    // placeWindow does not raise this width: the left is 15360 / 2 = 7680, the centre for width 0,
    // while the top is centred for 3465 as in the first row.
    QTest::newRow("width 0 from an unreadable setting is centred as 0")
        << input(0, 3465) << Placement{4028, 7680, 0, 3465};
}

void PlacementTest::placeWindow()
{
    QFETCH(PlacementInput, in);
    QFETCH(Placement, expected);
    // Each field is compared on its own, so a failing row names the one that differs.
    const Placement p = geometry::placeWindow(in, geometry::layoutConstants());
    QCOMPARE(p.top, expected.top);
    QCOMPARE(p.left, expected.left);
    QCOMPARE(p.width, expected.width);
    QCOMPARE(p.height, expected.height);
}

void PlacementTest::defaultWindowLayout()
{
    // In the default 7455 x 3465 window the text box leaves 320 twips of width and 1010 of height;
    // the four buttons share one row 100 twips below it (80 + 2455 + 100 = 2635), each 750 wide
    // and 830 apart.
    const geometry::Arrangement a = geometry::arrange(7455, 3465, geometry::layoutConstants());
    QCOMPARE(a.text, (geometry::Rect{100, 80, 7135, 2455}));
    QCOMPARE(a.calender, (geometry::Rect{4035, 2635, 750, 370}));
    QCOMPARE(a.edit, (geometry::Rect{4865, 2635, 750, 370}));
    QCOMPARE(a.option, (geometry::Rect{5695, 2635, 750, 370}));
    QCOMPARE(a.quit, (geometry::Rect{6525, 2635, 750, 370}));
}

void PlacementTest::layoutSize_data()
{
    QTest::addColumn<QSizeF>("frame");
    QTest::addColumn<QSizeF>("expected");
    // The frame is what the window's outer size adds to its inside. In these rows a width of 30
    // and a height of 375 count whole, while a height of 555 counts as 400 and a width of 300 as
    // 120.
    QTest::newRow("no frame: the inside") << QSizeF(0, 0) << QSizeF(7000, 3000);
    QTest::newRow("a thin frame counts whole") << QSizeF(30, 375) << QSizeF(7030, 3375);
    QTest::newRow("a tall title bar counts as 400") << QSizeF(0, 555) << QSizeF(7000, 3400);
    QTest::newRow("thick sides count as 120") << QSizeF(300, 300) << QSizeF(7120, 3300);
}

void PlacementTest::layoutSize()
{
    QFETCH(QSizeF, frame);
    QFETCH(QSizeF, expected);
    QCOMPARE(geometry::layoutSize(QSizeF(7000, 3000), frame), expected);
}

void PlacementTest::sizeFromSetting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    // Text that is not a number gives 0; a half goes to the even neighbour, so 7454.5 gives 7454
    // and 7455.5 gives 7456; 40000 comes back whole.
    QTest::newRow("plain") << "7455" << 7455;
    QTest::newRow("not a number") << "abc" << 0;
    QTest::newRow("half rounds down to even") << "7454.5" << 7454;
    QTest::newRow("half rounds up to even") << "7455.5" << 7456;
    QTest::newRow("wider than 16 bits") << "40000" << 40000;
}

void PlacementTest::sizeFromSetting()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(geometry::sizeFromSetting(text), expected);
}

void PlacementTest::settingNumber_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << 7455.0 << "7455";
    QTest::newRow("fraction") << 1234.5 << "1234.5";
    QTest::newRow("negative") << -500.0 << "-500";
    QTest::newRow("zero") << 0.0 << "0";
    // About seven significant digits are kept: 1309.0909090909 is written as 1309.091.
    QTest::newRow("single precision") << 1309.0909090909 << "1309.091";
}

void PlacementTest::settingNumber()
{
    QFETCH(double, twips);
    QFETCH(QString, expected);
    QCOMPARE(geometry::settingNumber(twips), expected);
}

void PlacementTest::writtenAtQuit_data()
{
    QTest::addColumn<bool>("layAsPlaced");
    QTest::addColumn<QSizeF>("remembered");
    QTest::addColumn<bool>("sizedBySystem");
    QTest::addColumn<QRect>("inside");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<int>("slack");
    QTest::addColumn<geometry::Rect>("expected");

    // Placed at 1234.5, 99.5 twips, 6007 x 3001: no whole number of pixels at
    // 15 twips per pixel. It lay with its inside at (10, 30), 398 x 180.
    const QRect inside(10, 30, 398, 180);
    // The frame adds one pixel at the sides and the bottom and a 20-pixel title bar: (9, 10) sized
    // 400 x 201.
    const QRect frame = inside.marginsAdded(QMargins(1, 20, 1, 1));
    const QSizeF asPlaced(6007, 3001);
    QTest::newRow("neither moved nor resized: the numbers placed")
        << true << asPlaced << false << inside << frame << 0 << geometry::Rect{99.5, 1234.5, 6007, 3001};
    // Every edge is one pixel off, within the slack of 1, so the window still counts as lying as
    // placed.
    QTest::newRow("rounded by a pixel on a screen scaled by a fraction: the numbers placed")
        << true << asPlaced << false << QRect(11, 29, 397, 181) << QRect(10, 9, 399, 202) << 1
        << geometry::Rect{99.5, 1234.5, 6007, 3001};
    // With no slack a one-pixel change counts: the frame's 399 x 201 pixels at 15 twips each give
    // 5985 x 3015.
    QTest::newRow("a pixel smaller at a whole scale: the frame's size")
        << true << asPlaced << false << QRect(10, 30, 397, 180) << QRect(9, 10, 399, 201) << 0
        << geometry::Rect{99.5, 1234.5, 5985, 3015};
    // 502 x 221 pixels times 15 give 7530 x 3315; the inside kept its place, so the placed left
    // and top stay.
    QTest::newRow("resized: the frame's size, the place placed")
        << true << asPlaced << false << QRect(10, 30, 500, 200) << QRect(9, 10, 502, 221) << 1
        << geometry::Rect{99.5, 1234.5, 7530, 3315};
    // The inside moved by 100 pixels; the frame's (109, 110) gives left 1635 and top 1650 twips,
    // and the unchanged 398 x 180 keeps the placed size.
    QTest::newRow("moved: the frame's place, the size placed")
        << true << asPlaced << false << QRect(110, 130, 398, 180) << QRect(109, 110, 400, 201) << 1
        << geometry::Rect{1635, 1650, 6007, 3001};
    // Without setLying nothing is compared: the frame (9, 10, 400, 201) is written as left 135,
    // top 150, 6000 x 3015.
    QTest::newRow("never lay as placed: the frame measured")
        << false << asPlaced << false << inside << frame << 0 << geometry::Rect{135, 150, 6000, 3015};

    // The remembered size, larger than the screen, is written back rather than the 6007 x 3001 it
    // was placed at.
    QTest::newRow("shrunk to fit the screen and not resized: the size remembered")
        << true << QSizeF(40000, 30000) << false << inside << frame << 0 << geometry::Rect{99.5, 1234.5, 40000, 30000};
    QTest::newRow("shrunk to fit the screen, then resized: the frame's size")
        << true << QSizeF(40000, 30000) << false << QRect(10, 30, 500, 200) << QRect(9, 10, 502, 221) << 1
        << geometry::Rect{99.5, 1234.5, 7530, 3315};
    QTest::newRow("a fraction remembered and not resized: the fraction")
        << true << QSizeF(6007.5, 3001) << false << inside << frame << 0 << geometry::Rect{99.5, 1234.5, 6007.5, 3001};
    // A remembered 0 x 0 was raised when placed, and the raised 6007 x 3001 is what is written.
    QTest::newRow("raised to the smallest size: the size placed")
        << true << QSizeF(0, 0) << false << inside << frame << 0 << geometry::Rect{99.5, 1234.5, 6007, 3001};
    // sizedBySystem makes the remembered size win although inside and frame differ from what was
    // placed; the position still follows whether the window lay as placed, as the next row shows
    // with 135, 150.
    QTest::newRow("sized by a tiling compositor: the size remembered")
        << true << QSizeF(9000, 4500) << true << QRect(10, 30, 640, 1000) << QRect(10, 30, 640, 1000) << 0
        << geometry::Rect{99.5, 1234.5, 9000, 4500};
    QTest::newRow("sized by a tiling compositor that never showed it as placed: the size remembered")
        << false << QSizeF(9000, 4500) << true << inside << frame << 0 << geometry::Rect{135, 150, 9000, 4500};
}

void PlacementTest::writtenAtQuit()
{
    QFETCH(bool, layAsPlaced);
    QFETCH(QSizeF, remembered);
    QFETCH(bool, sizedBySystem);
    QFETCH(QRect, inside);
    QFETCH(QRect, frame);
    QFETCH(int, slack);
    QFETCH(geometry::Rect, expected);
    // Every row starts from top 1234.5, left 99.5 at 6007 x 3001, so each expected size is this
    // one, the remembered one, or the frame's pixels times 15.
    KeptPlacement kept;
    kept.setPlacement({1234.5, 99.5, 6007, 3001}, remembered);
    if (sizedBySystem)
        kept.sizedBySystem();
    if (layAsPlaced)
        kept.setLying(QRect(10, 30, 398, 180));
    // 15 is the twips per pixel; slack is how many pixels an edge may differ and still count as
    // unchanged.
    const geometry::Rect written = kept.toWrite(inside, frame, 15, slack);
    QCOMPARE(written.top, expected.top);
    QCOMPARE(written.left, expected.left);
    QCOMPARE(written.width, expected.width);
    QCOMPARE(written.height, expected.height);
}

void PlacementTest::namedDataFolder_data()
{
    QTest::addColumn<QString>("argumentText");
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::newRow("folder") << u"D:\\予定"_s << std::optional<QString>(u"D:\\予定"_s);
    QTest::newRow("quoted folder with a blank") << "\"D:\\my data\"" << std::optional<QString>("D:\\my data");
    QTest::newRow("3 characters are ignored") << "D:\\" << std::optional<QString>();
    QTest::newRow("no argument") << "" << std::optional<QString>();
    QTest::newRow("4 characters are a folder") << "/tmp" << std::optional<QString>("/tmp");
}

void PlacementTest::namedDataFolder()
{
    QFETCH(QString, argumentText);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(commandline::namedDataFolder(argumentText), expected);
}

void PlacementTest::argumentText()
{
    // The arguments after the program name are joined with single blanks, so a folder split at its
    // blank comes back whole; with none the text is empty.
    QCOMPARE(commandline::argumentText({"kolven", "/home/me/my", "data"}), "/home/me/my data");
    QCOMPARE(commandline::argumentText({"kolven"}), "");
}

void PlacementTest::caption()
{
    // The second and third numbers become the two digits after the point: 1, 4, 0 gives 1.40 and
    // 2, 0, 5 gives 2.05.
    QCOMPARE(commandline::caption(1, 4, 0), "Kolven 1.40");
    QCOMPARE(commandline::caption(2, 0, 5), "Kolven 2.05");
    QCOMPARE(commandline::programCaption(), KOLVEN_CAPTION);
}

QTEST_GUILESS_MAIN(PlacementTest)
#include "placement_test.moc"
