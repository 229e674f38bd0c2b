// The main dialog's controls, texts, window and fonts, and the About box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <map>

#include "app/about_dlg.h"
#include "app/app_test_support.h"
#include "app/qt_text.h"
#include "app/rendalix_small_app.h"
#include "conversion/result_folder.h"

namespace rendalix::testing {
namespace {

using MainDialogTest = DialogTest;

// One expected row of the control table. Its geometry is in the dialog's own coordinates and is
// compared to the pixel, so moving or resizing a control means changing its row too.
struct ControlCase {
    int id;
    // The class's full name with its namespace, as Qt's meta-object gives it; a row naming a base
    // class would not match.
    const char* className;
    // Null skips the text check. It must stay null for a control that is not a QPushButton,
    // because the check casts to that class and uses the result without testing it.
    const char* text;
    QRect geometry;
    bool visible;
};

TEST_F(MainDialogTest, HasEveryControlWithItsTextAndPlace) {
    const ControlCase cases[] = {
        {1004, "rendalix::app::PathField", nullptr, {11, 224, 377, 23}, true},
        {1005, "QPushButton", "Browse...", {395, 198, 75, 23}, false},
        {1006, "QPushButton", "Add...", {395, 96, 75, 23}, true},
        {1002, "QPushButton", "Browse...", {395, 67, 75, 23}, true},
        {1007, "QPushButton", "Delete", {395, 120, 75, 23}, true},
        {1003, "rendalix::app::ListBox", nullptr, {11, 96, 377, 98}, true},
        {1001, "rendalix::app::PathField", nullptr, {11, 67, 377, 23}, true},
        {1009, "QPushButton", "CONVERT!", {314, 361, 153, 26}, true},
        {1010, "QPlainTextEdit", nullptr, {11, 255, 456, 93}, true},
        {1011, "QPushButton", "Open", {395, 224, 75, 23}, true},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.id);
        // Looks the control up by its number; the assertion after it ends the test on a null,
        // which the checks below would dereference.
        QWidget* control = dialog.GetDlgItem(c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->metaObject()->className(), c.className);
        if (c.text != nullptr) {
            EXPECT_EQ(qobject_cast<QPushButton*>(control)->text(), QString(c.text));
        }
        EXPECT_EQ(control->geometry(), c.geometry);
        // isVisible() is true only when the parents are shown as well, so the rows marked visible
        // also need the dialog to be open.
        EXPECT_EQ(control->isVisible(), c.visible);
    }
    // 1008 is a gap in the numbers 1001 to 1011: no control has it, and the lookup must answer
    // null rather than some other widget.
    EXPECT_EQ(dialog.GetDlgItem(1008), nullptr);
}

// The labels have no number in this test and are found by object name, so renaming one breaks the
// lookup even when its text and place stay the same.
TEST_F(MainDialogTest, HasTheThreeStaticTexts) {
    struct LabelCase {
        const char* name;
        const char* text;
        QRect geometry;
    };
    const LabelCase cases[] = {
        {"templateFolderLabel", "Select folder with templates to convert:", {11, 46, 377, 13}},
        {"introductionLabel",
         "This utility helps to convert polish report templates to new format. Select folder "
         "with old templates and folder for new templates, then press CONVERT button.",
         {11, 11, 459, 34}},
        {"resultFolderLabel", "Folder for converted templates:", {12, 205, 375, 13}},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* label = dialog.findChild<QLabel*>(c.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString(c.text));
        EXPECT_EQ(label->geometry(), c.geometry);
    }
}

TEST_F(MainDialogTest, TabOrderFollowsTheTemplate) {
    // The expected order, starting from the widget that follows the dialog itself. The hidden 1005
    // is listed too, since the focus chain holds widgets whether or not they are shown.
    const QStringList ids = {"1004", "1005", "1006", "1002", "1007",
                             "1003", "1001", "1009", "1010", "1011"};
    QStringList chain;
    // The focus chain is a ring, so the walk ends when it is back at the dialog. It also passes
    // widgets outside the list, such as labels and the inner parts of controls; the filter drops
    // these and keeps the order of the rest.
    for (QWidget* w = dialog.nextInFocusChain(); w != &dialog; w = w->nextInFocusChain()) {
        if (ids.contains(w->objectName())) chain << w->objectName();
    }
    EXPECT_EQ(chain, ids);
    // Tab moves on from the last template control to CONVERT!.
    Find<QWidget>(dialog, 1001)->setFocus();
    // From 1001 the next control in the chain is 1009, which shows that the chain read above is
    // the one the Tab key follows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.GetDlgItem(1009));
}

TEST_F(MainDialogTest, WindowIsResizableWithoutMinimizeOrMaximize) {
    EXPECT_EQ(dialog.windowTitle(), "Rendalix");
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes would fix the window's size.
    EXPECT_NE(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_FALSE(dialog.m_hIcon.pixmap(32, 32).isNull());
}

// A folder field's tooltip, a window of its own, is drawn in the dialog's
// font, not the larger one new windows get.
TEST_F(MainDialogTest, TooltipsUseTheDialogsFont) {
    auto* resultFolder = Find<QLineEdit>(dialog, 1004);
    const QPoint inside(5, 5);
    // Sending the help event directly stands for the mouse resting on the field, without waiting
    // for the hover delay. The position is given both within the field and on the screen.
    QHelpEvent hover(QEvent::ToolTip, inside, resultFolder->mapToGlobal(inside));
    QApplication::sendEvent(resultFolder, &hover);
    QWidget* tip = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Qt's tooltip class is private, so it is recognised by name. A hidden tooltip may remain
        // among the top-level widgets, hence the visibility check.
        if (window->inherits("QTipLabel") && window->isVisible()) tip = window;
    }
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(tip)->text(), resultFolder->text());
    // QFontInfo tells the size really used in pixels, which compares well even if one font was set
    // in points and the other in pixels.
    EXPECT_EQ(QFontInfo(tip->font()).pixelSize(), QFontInfo(dialog.font()).pixelSize());
    EXPECT_EQ(tip->font().family(), dialog.font().family());
    // Takes the tooltip down so that it does not stay open into the next test.
    QToolTip::hideText();
}

TEST_F(MainDialogTest, ShowsTheDefaultResultFolderAndTakesNoTyping) {
    auto* resultFolder = Find<QLineEdit>(dialog, 1004);
    auto* templateFolder = Find<QLineEdit>(dialog, 1001);
    EXPECT_EQ(resultFolder->text(), app::ToQString(conversion::GetDefaultResultFolder()));
    EXPECT_TRUE(resultFolder->text().endsWith("/Quenlor Software/PolishReportTemplates/"));
    // The path shows from its start, also when tabbed into and selected
    // whole; the whole of it is the tooltip.
    EXPECT_EQ(resultFolder->cursorPosition(), 0);
    EXPECT_EQ(resultFolder->toolTip(), resultFolder->text());
    Find<QWidget>(dialog, 1006)->setFocus();
    // Going back from 1006, the focus chain has 1005 before 1004, but 1005 is hidden and is passed
    // over, so the focus lands on the result folder.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), resultFolder);
    EXPECT_EQ(resultFolder->selectedText(), resultFolder->text());
    // With the whole path selected, a cursor at 0 means the selection runs from the end back to
    // the start, which keeps the start of a long path in view.
    EXPECT_EQ(resultFolder->cursorPosition(), 0);
    EXPECT_EQ(templateFolder->text(), "");
    for (QLineEdit* edit : {resultFolder, templateFolder}) {
        const QString before = edit->text();
        edit->setFocus();
        // The keys go to the field itself after it has been given the focus, so unchanged text
        // means the field refused them.
        QTest::keyClicks(edit, "typed");
        EXPECT_EQ(edit->text(), before);
    }
}

// The colour that covers most of the image.
QColor MostCommonColor(const QImage& image) {
    // Counts the pixels of each exact colour value; shades that differ slightly, as at the edges
    // of smoothed letters, count separately.
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    }
    // Compares the counts, not the colours. The image must have at least one pixel, since an empty
    // map has no element to return. On a tie the lowest colour value wins, being first in the map.
    const auto most =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return QColor(most->first);
}

TEST_F(MainDialogTest, ReadOnlyFieldsAreDrawnOnTheWindowColour) {
    const QColor window = dialog.palette().color(QPalette::Window);
    // If the style drew both in one colour, the test could not tell a read-only field from an
    // editable one, so it stops here.
    ASSERT_NE(window, dialog.palette().color(QPalette::Base));
    struct Case {
        int id;
        QWidget* drawn;
    };
    // For 1010 the viewport is taken instead of the whole control, which leaves the frame and
    // scroll bars out of the count.
    const Case cases[] = {
        {1001, Find<QLineEdit>(dialog, 1001)},
        {1004, Find<QLineEdit>(dialog, 1004)},
        {1010, Find<QPlainTextEdit>(dialog, 1010)->viewport()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The background covers more pixels than the text and borders, so the commonest colour is
        // the one the field is filled with.
        EXPECT_EQ(MostCommonColor(c.drawn->grab().toImage()), window);
    }
}

TEST_F(MainDialogTest, EveryTextFitsItsControl) {
    ExpectTextsFit(dialog);
    // Not shrunk beyond reading.
    EXPECT_GE(QFontMetrics(dialog.font()).height(), 10);
    // The application's family at its own width, as in the file dialogs.
    EXPECT_EQ(dialog.font().family(), QApplication::font().family());
    EXPECT_EQ(QFontInfo(dialog.font()).styleName(), QFontInfo(QApplication::font()).styleName());
}

// Right-clicks the dialog's background, picks "&About Rendalix..." and, in
// the About box, checks its texts and presses OK.
TEST_F(MainDialogTest, AboutBoxOpensFromTheContextMenuAndClosesWithOk) {
    QStringList menuTexts;
    bool aboutShown = false;
    // Set up before the right click is sent: the checks straight after sendEvent expect the menu
    // and the About box to have come and gone by the time it returns. Answering false means the
    // menu is not there yet.
    WhenReady([&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return false;
        for (const QAction* action : menu->actions()) menuTexts << action->text();
        // This inner wait is set up before the key press below, because picking the entry may open
        // the modal box before keyClick returns.
        WhenReady([&] {
            auto* about = qobject_cast<app::CAboutDlg*>(QApplication::activeModalWidget());
            if (about == nullptr || !about->isVisible()) return false;
            aboutShown = true;
            EXPECT_EQ(about->windowTitle(), "About RendalixSmall");
            EXPECT_EQ(about->findChild<QLabel*>("versionLabel")->text(),
                      "RendalixSmall, Version 1.0");
            EXPECT_EQ(about->findChild<QLabel*>("noticeLabel")->text(),
                      "Converts old report templates.");
            EXPECT_EQ(about->size(), QSize(255, 101));
            ExpectTextsFit(*about);
            EXPECT_EQ(about->font(), dialog.font());
            // The OK button's object name is its number, 1, like those of the main dialog's
            // controls.
            auto* ok = about->findChild<QPushButton*>("1");
            EXPECT_EQ(ok->text(), "OK");
            EXPECT_TRUE(ok->isDefault());
            QTest::mouseClick(ok, Qt::LeftButton);
            return true;
        });
        // A is the letter marked by the ampersand in "&About Rendalix..."; in an open menu it
        // picks the entry without Alt.
        QTest::keyClick(menu, Qt::Key_A);
        return true;
    });
    // A right click on the background, between Delete and Open, as the
    // window system reports it; QTest's mouse clicks make no context menu
    // events.
    const QPoint background(430, 170);
    // Makes sure the point hits no control. At x 430 it is right of the list, which ends at 387,
    // and y 170 lies between Delete, ending at 142, and Open, starting at 224.
    ASSERT_EQ(dialog.childAt(background), nullptr);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, background,
                                 dialog.mapToGlobal(background));
    QApplication::sendEvent(&dialog, &rightClick);

    EXPECT_EQ(menuTexts, QStringList{"&About Rendalix..."});
    EXPECT_TRUE(aboutShown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(dialog.isVisible());
}

// Shift+F10 and the Menu key open the same menu at the control that has the
// keyboard focus.
TEST_F(MainDialogTest, ContextMenuOpensFromTheKeyboard) {
    // The two ways in: ShiftF10 is sent as a key press, Menu as a ready-made context menu event.
    enum class Key { ShiftF10, Menu };
    struct Case {
        const char* name;
        int focus;
        Key key;
    };
    const Case cases[] = {
        {"Shift+F10 on CONVERT!", 1009, Key::ShiftF10},
        {"Shift+F10 on the empty list", 1003, Key::ShiftF10},
        {"Menu key on Browse...", 1002, Key::Menu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* focused = dialog.GetDlgItem(c.focus);
        focused->setFocus(Qt::TabFocusReason);
        // The focus is there once the dialog is active again after the last
        // case's menu, which a busy machine may take a moment to tell.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == focused; }))
            << "focus is on " << QApplication::focusWidget();
        // Fresh for each case, so entries gathered from an earlier menu can't make a later case
        // pass.
        QStringList menuTexts;
        QPoint menuAt;
        WhenReady([&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || !menu->isVisible()) return false;
            for (const QAction* action : menu->actions()) menuTexts << action->text();
            // Read before the menu is closed, and checked after the loop over its actions has
            // shown which menu it was.
            menuAt = menu->pos();
            menu->close();
            return true;
        });
        if (c.key == Key::ShiftF10) {
            QTest::keyClick(focused, Qt::Key_F10, Qt::ShiftModifier);
        } else {
            // What the window system sends for the Menu key: a keyboard
            // context menu event to the focus widget.
            const QPoint centre = focused->rect().center();
            QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, centre,
                                      focused->mapToGlobal(centre));
            QApplication::sendEvent(focused, &menuKey);
        }
        EXPECT_EQ(menuTexts, QStringList{"&About Rendalix..."});
        const QRect focusedOnScreen(focused->mapToGlobal(QPoint(0, 0)), focused->size());
        // The menu's top left corner must lie within the focused control, both taken in screen
        // coordinates; a menu opened at the mouse or at the dialog's corner would fail.
        EXPECT_TRUE(focusedOnScreen.contains(menuAt));
    }
}

TEST(ApplicationTest, InitInstanceRunsTheDialogUntilItClosesAndReturnsFalse) {
    // The test program's main creates this application object; with a plain QApplication the cast
    // would give null.
    auto* application = qobject_cast<app::CRendalixSmallApp*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    bool dialogShown = false;
    // Must come before InitInstance, which returns only after the dialog has closed: without this
    // wait nothing would close it and the test would hang.
    WhenReady([&] {
        auto* main = qobject_cast<app::CRendalixDlg*>(QApplication::activeModalWidget());
        if (main == nullptr || !main->isVisible()) return false;
        dialogShown = true;
        EXPECT_EQ(main->windowTitle(), "Rendalix");
        main->close();
        return true;
    });
    EXPECT_FALSE(application->InitInstance());
    EXPECT_TRUE(dialogShown);
}

}  // namespace
}  // namespace rendalix::testing
