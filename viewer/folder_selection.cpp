#include "toolkit/dialogs.h"
#include "toolkit/dispatch.h"
#include "toolkit/number_text.h"
#include "toolkit/platform/file_name.h"
#include "toolkit/platform/settings.h"
#include "viewer/slide_view.h"
#include "viewer/type_boxes.h"

#include <utility>

namespace viewer {

namespace {
void setTypePanelVisible(SlideView& v, bool visible)
{
    for (tk::Control* c : typePanel(v))
        c->setVisible(visible);
}

void setTypeBoxes(SlideView& v, int value)
{
    for (const TypeBox& t : typeBoxes)
        (v.*t.box).setValue(value);
}
} // namespace

void SlideView::cmdChDir_Click()
{
    if (Thumbs)
        cmdThumbs.press();
    if (ChangeType)
        return;
    if (HidControls)
        ViewControls_Click(ViewControls.Index());
    cmdStop.press();
    Num = 0;
    setTypePanelVisible(*this, true);
    Frame2.setVisible(true);
    Drive1.setVisible(true);
    Dir1.setVisible(true);
}

void SlideView::cmdType_Click()
{
    if (HidControls)
        ViewControls_Click(ViewControls.Index());
    if (Dir1.Visible())
        return;
    if (!ChangeType) {
        setTypePanelVisible(*this, true);
        cmdType.setCaption(QStringLiteral("Change"));
        cmdType.setBackColor(tk::colors::red);
        // Stop does nothing while ChangeType is 1, so it runs before the flag is set.
        cmdStop.press();
        ChangeType = true;
        Num = 0;
        return;
    }
    if (Thumbs) {
        cmdThumbs.press();
        Label1.setCaption(QString());
    }
    setTypePanelVisible(*this, false);
    cmdType.setCaption(QStringLiteral("FileType"));
    cmdType.setBackColor(tk::colors::grey);
    ChangeType = false;
    Dir1_Change();
}

// A drive that cannot be read leaves the folder list where it was, without a word. A folder
// reached by a drive change is not reached by walking down the folder list: inside the
// protected folder it asks for the code.
void SlideView::Drive1_Change()
{
    const QString before = Dir1.Path();
    const tk::AdmittedFolder admitted = std::exchange(m_admitted, {});
    Dir1.setPath(Drive1.Drive());
    if (Dir1.Path() == before)
        m_admitted = admitted;
}

void SlideView::admitStartFolder()
{
    if (tk::Settings::isInProtectedFolder(Dir1.Path()))
        m_admitted.admit(Dir1.Path());
}

// A folder that vanished meanwhile lists no files; the handler goes on regardless. Nothing of
// the protected folder reaches the screen before its code is in: a running slide show waits
// (its ticks would show pictures named after the folder list's path), the folder list, which
// already shows the folder's subfolders, is out of sight while the boxes are up, and the file
// list is pointed at the folder only once the code is right. The protected folder itself asks
// each time; a folder inside it asks unless it was reached by walking down the folder list from
// where the code was given.
void SlideView::Dir1_Change()
{
    ahead.drop(tk::Drop::Ahead | tk::Drop::Pages);
    const QString folder = Dir1.Path();
    const bool walkedDown = m_admitted.holds(folder);
    if (!walkedDown)
        m_admitted.forget();
    const bool locked = tk::Settings::isProtectedFolder(folder)
        || (!walkedDown && tk::Settings::isInProtectedFolder(folder));
    const bool ticking = Timer1.Enabled();
    if (locked) {
        Timer1.setEnabled(false);
        Dir1.setVisible(false);
    }
    ApplyFileTypes();
    setTypePanelVisible(*this, false);
    if (locked && !accessCodeEntered())
        tk::End();
    File1.setPath(folder);
    if (!locked)
        return;
    m_admitted.admit(folder);
    Timer1.setEnabled(ticking);
    Drive1.setVisible(false);
    Dir1.setVisible(false);
    cmdPrevious.setVisible(true);
    cmdNext.setVisible(true);
    cmdHide.setVisible(true);
}

// The entry counts by its value, read as every typed number is: "42", "+42", "4.2e1" and
// "&H2A" all name the code 0042. A text without a number (empty, Cancel, letters) is wrong.
bool accessCodeEntered()
{
    const tk::NumberText entry(tk::MaskedInputBox(
        QStringLiteral("Enter Password"), QStringLiteral("Access Password"), QString()));
    return entry.isNumber() && tk::Settings::accessCodeMatches(entry.value());
}

// A settings file that cannot be read might name any folder: rather than guess, the viewer
// does not start, and says why.
StartAdmission startFolderAdmission()
{
    const QString unreadable = tk::Settings::unreadableFile();
    if (!unreadable.isEmpty()) {
        tk::MsgBox(QStringLiteral("The settings file %1 cannot be read, so the protected folder "
                                  "is not known.\rMake the file readable (or remove it) and "
                                  "start the viewer again.")
                       .arg(unreadable));
        return StartAdmission::SettingsUnreadable;
    }
    if (tk::Settings::isInProtectedFolder(tk::currentFolder()) && !accessCodeEntered())
        return StartAdmission::WrongCode;
    return StartAdmission::Admitted;
}

void SlideView::chkAll_Click()
{
    setTypeBoxes(*this,
        chkAll.Value() == tk::CheckBox::Unchecked ? tk::CheckBox::Unchecked
                                                  : tk::CheckBox::Checked);
}

void SlideView::ApplyFileTypes()
{
    QString pattern;
    for (const TypeBox& t : typeBoxes) {
        if ((this->*t.box).Value() == tk::CheckBox::Checked)
            pattern += QLatin1String(t.items);
    }
    if (!pattern.isEmpty()) {
        File1.setPattern(pattern);
        return;
    }
    // Either answer resets the boxes to every type.
    tk::MsgBox(QStringLiteral("You Must Select a GRAPHIC FILE TYPE.\rPlease check at least one "
                              "file type in the checkbox to the right.\r\rFile Type will be "
                              "reset to ALL."),
        tk::Buttons::OkCancel, QStringLiteral("Lumivue"));
    chkAll.setValue(tk::CheckBox::Checked);
    setTypeBoxes(*this, tk::CheckBox::Checked);
    File1.setPattern(allTypesPattern());
}

} // namespace viewer
