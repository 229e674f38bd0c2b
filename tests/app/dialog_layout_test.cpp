// The placement rules in pixels, and the main dialog as it opens and as it
// is resized.
#include "app/dialog_layout.h"

#include <gtest/gtest.h>

#include <QTest>
#include <map>

#include "app/app_test_support.h"
#include "app/dialog_units.h"

namespace rendalix::testing {
namespace {

using app::ComputeLogAndButtonRects;

struct LayoutCase {
    const char* name;
    QSize client;
    QSize button;
    QRect expectedButton;
    QRect expectedLog;
};

// The button keeps 13 pixels from the right and bottom edges: at 480x400 its left is
// 480-153-13=314 and its top 400-26-13=361. The log starts at (11, 255), ends 13 short of the
// right edge (480-11-13=456) and 13 above the button (361-13-255=93). In the last case that height
// would be 211-13-255=-57, and it is held at 0, while the button may go left of the window.
TEST(DialogLayoutTest, ButtonKeepsItsCornerAndLogFillsTheRest) {
    const LayoutCase cases[] = {
        {"opening size", {480, 400}, {153, 26}, {314, 361, 153, 26}, {11, 255, 456, 93}},
        {"larger window", {800, 600}, {153, 26}, {634, 561, 153, 26}, {11, 255, 776, 293}},
        {"other button size", {480, 400}, {100, 30}, {367, 357, 100, 30}, {11, 255, 456, 89}},
        {"log squeezed to nothing", {30, 250}, {153, 26}, {-136, 211, 153, 26}, {11, 255, 6, 0}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const app::LogAndButtonRects rects = ComputeLogAndButtonRects(c.client, c.button);
        EXPECT_EQ(rects.button, c.expectedButton);
        EXPECT_EQ(rects.log, c.expectedLog);
    }
}

// Only the margins are multiplied; the button's size comes in already scaled. At 2.0 the margin of
// 13 is 26, so the left is 960-306-26=628.
TEST(DialogLayoutTest, MarginsScaleWithTheScreen) {
    const app::LogAndButtonRects rects = ComputeLogAndButtonRects({960, 800}, {306, 52}, 2.0);
    EXPECT_EQ(rects.button, QRect(628, 722, 306, 52));
    EXPECT_EQ(rects.log, QRect(22, 510, 912, 186));
}

struct SizingCase {
    const char* name;
    QRect proposed;
    QRect expected;
};

// Rectangles are x, y, width, height, and the minimum is 490x430. The top left corner stays even
// when the top or left edge was dragged: a height of 350 from y 180 becomes 430, moving the bottom
// edge down.
TEST(DialogLayoutTest, SizingRectIsPushedOutToTheMinimum) {
    const SizingCase cases[] = {
        {"exactly the minimum", {100, 100, 490, 430}, {100, 100, 490, 430}},
        {"larger", {100, 100, 700, 500}, {100, 100, 700, 500}},
        {"top dragged down", {100, 180, 600, 350}, {100, 180, 600, 430}},
        {"left dragged right", {250, 100, 340, 500}, {250, 100, 490, 500}},
        {"corner dragged in", {300, 300, 10, 10}, {300, 300, 490, 430}},
    };
    for (const SizingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::CorrectSizingRect(c.proposed), c.expected);
    }
}

// The frame is taken from 490x430 and the result held between 0 and the opening size: 490-16=474
// stands, but 490-4=486 is cut to 480.
TEST(DialogLayoutTest, MinimumClientSizeTakesOffTheFrameButNotBelowTheOpeningSize) {
    struct Case {
        const char* name;
        QSize frame;
        QSize expected;
    };
    const Case cases[] = {
        {"thick frame", {16, 39}, {474, 391}},
        {"thin frame", {4, 4}, {480, 400}},
        {"no frame", {0, 0}, {480, 400}},
        {"frame larger than the minimum", {600, 500}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::MinimumClientSize(c.frame, {480, 400}), c.expected);
    }
}

TEST(DialogLayoutTest, ScaleIsMadeSmallerOnlyWhereTheMinimumWindowWouldNotFit) {
    struct Case {
        const char* name;
        double dpiScale;
        double devicePixelRatio;
        QSize available;
        double expected;
    };
    const Case cases[] = {
        {"room enough", 1.0, 1.0, {1280, 1024}, 1.0},
        {"large fonts, room enough", 2.0, 1.0, {1280, 1024}, 2.0},
        {"large fonts, too little height", 2.0, 1.0, {1280, 645}, 1.5},
        {"scaled screen too small", 1.0, 4.0, {320, 256}, 256.0 / 430},
        {"never below the 96-dpi size", 1.0, 1.0, {400, 300}, 1.0},
        {"nor below it in device pixels", 1.0, 4.0, {100, 100}, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(app::FittedDialogScale(c.dpiScale, c.devicePixelRatio, c.available),
                         c.expected);
    }
}

TEST(DialogUnitsTest, ConvertsWithBaseUnitsSixByThirteen) {
    const app::DialogUnits units;
    // Horizontal units are 6/4 pixel and vertical ones 13/8: 320 gives 480, and 246 gives 399.75,
    // rounded to 400.
    EXPECT_EQ(units.Size(320, 246), QSize(480, 400));
    EXPECT_EQ(units.Rect(211, 223, 102, 16), QRect(317, 362, 153, 26));
    // Halves round away from zero.
    EXPECT_EQ(units.X(7), 11);
    EXPECT_EQ(units.Y(158), 257);
    const app::DialogUnits doubled(2.0);
    EXPECT_EQ(doubled.Size(320, 246), QSize(960, 800));
    EXPECT_EQ(doubled.Pixels(13), 26);
}

// Geometry of every control but the button and the log, which follow the size.
std::map<QString, QRect> FixedControlGeometry(const app::CRendalixDlg& dialog) {
    std::map<QString, QRect> geometry;
    for (const QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->objectName() == "1009" || child->objectName() == "1010") continue;
        geometry[child->objectName()] = child->geometry();
    }
    return geometry;
}

using MainDialogLayoutTest = DialogTest;

TEST_F(MainDialogLayoutTest, OpensAtTheDesignedFigures) {
    EXPECT_EQ(dialog.size(), QSize(480, 400));
    EXPECT_EQ(Find<QWidget>(dialog, 1009)->geometry(), QRect(314, 361, 153, 26));
    EXPECT_EQ(Find<QWidget>(dialog, 1010)->geometry(), QRect(11, 255, 456, 93));
}

TEST_F(MainDialogLayoutTest, ResizingMovesOnlyTheButtonAndTheLog) {
    const std::map<QString, QRect> before = FixedControlGeometry(dialog);
    // Guards the comparisons below: controls sharing a name would fall into one map entry, and an
    // empty map would equal another empty one.
    ASSERT_EQ(before.size(), 11u);

    // By the same margins: 640-153-13=474 and 520-26-13=481 for the button, 481-13-255=213 for the
    // log's height.
    dialog.resize(640, 520);
    QTest::qWait(0);
    EXPECT_EQ(dialog.size(), QSize(640, 520));
    EXPECT_EQ(Find<QWidget>(dialog, 1009)->geometry(), QRect(474, 481, 153, 26));
    EXPECT_EQ(Find<QWidget>(dialog, 1010)->geometry(), QRect(11, 255, 616, 213));
    EXPECT_EQ(FixedControlGeometry(dialog), before);

    dialog.resize(480, 400);
    EXPECT_EQ(Find<QWidget>(dialog, 1009)->geometry(), QRect(314, 361, 153, 26));
    EXPECT_EQ(Find<QWidget>(dialog, 1010)->geometry(), QRect(11, 255, 456, 93));
    EXPECT_EQ(FixedControlGeometry(dialog), before);
}

TEST_F(MainDialogLayoutTest, CannotBeMadeSmallerThanItOpens) {
    // The offscreen frame is thin, so the opening size is the limit.
    dialog.resize(300, 200);
    EXPECT_EQ(dialog.size(), QSize(480, 400));
    EXPECT_EQ(Find<QWidget>(dialog, 1010)->geometry(), QRect(11, 255, 456, 93));
}

// Without a window manager nothing holds the window at its minimum size:
// a smaller window cuts the layout off but never lets controls overlap.
TEST_F(MainDialogLayoutTest, BelowTheMinimumNoControlsOverlap) {
    const QSize minimum = dialog.minimumSize();
    // Qt holds resize() to the minimum size, so the smaller sizes below can't be reached until it
    // is lifted.
    dialog.setMinimumSize(0, 0);
    for (const QSize size : {QSize(300, 250), QSize(479, 399), QSize(480, 400), QSize(900, 700)}) {
        SCOPED_TRACE(QString("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        dialog.resize(size);
        ASSERT_EQ(dialog.size(), size);
        EXPECT_EQ(OverlappingControls(dialog), QStringList{});
    }
    // Following the window's corner would put the button at (134, 211), up among the fixed
    // controls. Below the minimum the layout stays that of 480x400 instead, and the button lies
    // outside the window.
    dialog.resize(300, 250);
    EXPECT_EQ(Find<QWidget>(dialog, 1009)->geometry(), QRect(314, 361, 153, 26));
    EXPECT_EQ(Find<QWidget>(dialog, 1010)->geometry(), QRect(11, 255, 456, 93));
    dialog.setMinimumSize(minimum);
}

}  // namespace
}  // namespace rendalix::testing
