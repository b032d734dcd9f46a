// The console's message box where no application object exists: the box still reaches the
// presenter, with the text, no caption and an OK button.
#include <gtest/gtest.h>

#include "RecordingPresenter.h"
#include "ShowBox.h"
#include "vcl.h"

namespace {

// A call through a null application object may still seem to work in a plain build; the
// sanitizer pass reports it.
TEST(ShowBox, WithoutAnApplicationObjectTheBoxReachesThePresenter) {
    ASSERT_EQ(Application, nullptr);
    RecordingPresenter boxes;
    boxes.answer = IDCANCEL;  // whatever the presenter answers, the box is just shown
    MessagePresenter* previous = SetMessagePresenter(&boxes);
    ShowBox("SLE4442 Verify Fail!");
    ShowBox("DATA Input Error!");
    SetMessagePresenter(previous);

    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, "SLE4442 Verify Fail!");
    EXPECT_EQ(boxes.boxes[1].text, "DATA Input Error!");
    for (const RecordingPresenter::Box& box : boxes.boxes) {
        EXPECT_EQ(box.caption, QString());
        EXPECT_EQ(box.flags, MB_OK);
    }
}

}  // namespace
