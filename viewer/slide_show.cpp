#include "toolkit/dialogs.h"
#include "toolkit/number_text.h"
#include "viewer/slide_view.h"
#include "viewer/step_rules.h"

namespace viewer {

namespace {
constexpr double firstDelay = 10;
// The delay is typed in seconds; the timer counts milliseconds, 10^3 to a second.
constexpr int millisecondDigits = 3;
} // namespace

// A delay that reads as 0 or less starts nothing and leaves a running show at its pace; the
// next Show then offers 10 seconds again. The interval is rounded from the typed decimal
// digits, so an exact half such as 0.0025 s goes to the even millisecond.
void SlideView::cmdShow_Click()
{
    if (ChangeType)
        return;
    if (File1.ListCount() == 0) {
        tk::MsgBox(QStringLiteral("Please Select a Directory with GRAPHICS files"));
        return;
    }
    if (Hid)
        cmdHide.press();
    if (!Secs || *Secs <= 0)
        Secs = firstDelay;
    const tk::NumberText answer(
        tk::InputBox(QStringLiteral("Enter Number of Seconds Between Slides"),
            QStringLiteral("Show Time Delay"), tk::plainDecimal(*Secs)));
    Secs = answer.value();
    if (*Secs <= 0)
        return;
    if (!HidControls)
        cmdPause.SetFocus();
    ShowRun = true;
    cmdShow.setBackColor(tk::colors::green);
    Timer1.setInterval(answer.scaledRounded(millisecondDigits));
    Timer1.setEnabled(true);
}

void SlideView::cmdPause_Click()
{
    if (ChangeType)
        return;
    if (HidControls)
        ViewControls_Click(ViewControls.Index());
    if (!Paused && ShowRun) {
        Timer1.setEnabled(false);
        cmdPause.setCaption(QStringLiteral("Resume"));
        cmdPause.setBackColor(tk::colors::red);
        Paused = true;
    } else {
        if (Hid && ShowRun)
            cmdHide.press();
        if (ShowRun)
            Timer1.setEnabled(true);
        cmdPause.setCaption(QStringLiteral("Pause"));
        cmdPause.setBackColor(tk::colors::grey);
        Paused = false;
    }
}

void SlideView::cmdStop_Click()
{
    if (ChangeType)
        return;
    if (HidControls)
        ViewControls_Click(ViewControls.Index());
    Timer1.setEnabled(false);
    cmdShow.setBackColor(tk::colors::grey);
    ShowRun = false;
    if (Paused)
        cmdPause.press();
}

// A page fill keeps the timer off, so no tick starts inside it and the next interval counts
// from the end of the fill.
void SlideView::Timer1_Timer()
{
    if (Thumbs) {
        Timer1.setEnabled(false);
        FillImages();
        Timer1.setEnabled(true);
        return;
    }
    const int count = File1.ListCount();
    if (count == 0)
        return;
    Num = tickEntry(Num, count);
    File1.setSelected(Num);
    Num = wrappedNext(Num, count);
}

} // namespace viewer
