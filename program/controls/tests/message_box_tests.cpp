// The real message box: its buttons and the one that Enter presses.
#include "Messages.h"
#include "QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace corvane;

TEST(MessageBox, EnterPressesTheDefaultButtonAndClosingChangesNothing) {
    const struct {
        std::int32_t style;
        bool enter;  // else the box is closed without a button
        std::int32_t answer;
    } cases[] = {
        {52, true, msgYes}, {308, true, msgNo}, {305, true, msgCancel}, {323, true, msgNo}, {308, false, msgNo},
    };
    for (const auto& c : cases) {
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            if (c.enter) {
                QTest::keyClick(box, Qt::Key_Return);
            } else {
                box->reject();
            }
        });
        EXPECT_EQ(RunMessageBox(c.style, "text", "title"), c.answer) << c.style;
    }
}
