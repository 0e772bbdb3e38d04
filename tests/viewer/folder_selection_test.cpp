/*
 * Drives the viewer's type panel (Frame1 and its check boxes) and folder panel (Frame2, Drive1 and
 * Dir1) and checks what each press, pick or folder change does to panels, file list and slide
 * show. Most tests build folders of sample files, open the view over them, and compare the File1
 * pattern, the listed names and a log of show and hide events. The pattern is rebuilt from the
 * boxes when the folder changes or the FileType button closes its panel, not when a box is
 * clicked. Sample folders, drive table and current folder have to be set before the view is made.
 */
#include "support/scratch_settings.h"
#include "support/viewer_fixture.h"
#include "toolkit/dispatch.h"
#include "toolkit/platform/drives.h"
#include "toolkit/platform/settings.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QHash>
#include <QObject>
#include <QRect>
#include <QWidget>

#include <string>
#include <utility>

using testing_support::ScratchSettings;
using testing_support::ViewerTest;
using testing_support::writeFile;
using testing_support::writePicture;

namespace {

// Unlike a pattern built from the boxes, this one has no leading semicolon. Both list the same
// files, so that one character tells the tests whether a pattern has been built since the start.
const QString startPattern = QStringLiteral(
    "*.jpg;*.gif;*.bmp;*.ico;*.wmf;*.emf;*.png;*.webp;*.tif;*.tiff;*.heic;*.heif;*.avif");
const QString allTypes = QStringLiteral(
    ";*.jpg;*.gif;*.bmp;*.ico;*.wmf;*.emf;*.png;*.webp;*.tif;*.tiff;*.heic;*.heif;*.avif");
// One file for each type box, in the boxes' order.
const QStringList typeFiles { QStringLiteral("a.jpg"), QStringLiteral("b.gif"),
    QStringLiteral("c.bmp"), QStringLiteral("d.ico"), QStringLiteral("e.wmf"),
    QStringLiteral("f.emf"), QStringLiteral("g.png") };
// The order counts: it is the order in which the controls must appear or vanish, and the tests
// compare it with the log event by event.
const QStringList typePanelNames { QStringLiteral("Frame1"), QStringLiteral("chkAll"),
    QStringLiteral("chkJPEG"), QStringLiteral("chkGIF"), QStringLiteral("chkBMP"),
    QStringLiteral("chkIco"), QStringLiteral("chkMeta"), QStringLiteral("chkEMF"),
    QStringLiteral("chkOther") };
const QStringList folderPanelNames { QStringLiteral("Frame2"), QStringLiteral("Drive1"),
    QStringLiteral("Dir1") };

// Turns names into expected log entries: "Frame1" with the mark "+" becomes "Frame1+".
QStringList marked(const QStringList& names, const char* mark)
{
    QStringList out;
    for (const QString& name : names)
        out.append(name + QLatin1String(mark));
    return out;
}

// Joins the list into one string, so that a failed comparison prints both sequences readably.
std::string text(const QStringList& list)
{
    return list.join(u' ').toStdString();
}

// Records, in order, every show ("name+") and hide ("name-") of the watched controls.
class VisibilityLog final : public QObject
{
public:
    // The control has to exist already, and only events after this call are recorded. The widget
    // pointer serves as a key and is not owned.
    void watch(const QString& name, tk::Control& control)
    {
        m_names.insert(control.widget(), name);
        control.widget()->installEventFilter(this);
    }
    // Empties the log as it returns it, so each check sees just the events since the last call.
    QStringList take() { return std::exchange(m_events, {}); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // The ToParent events follow a widget's own show or hide call even while its window is not
        // on screen; plain Show and Hide events would not come then.
        const auto type = event->type();
        if ((type == QEvent::ShowToParent || type == QEvent::HideToParent)
            && m_names.contains(object))
            m_events.append(m_names.value(object) + (type == QEvent::ShowToParent ? u'+' : u'-'));
        // False lets the event go on to the widget, so watching changes nothing.
        return false;
    }

private:
    QHash<QObject*, QString> m_names;
    QStringList m_events;
};

class FolderSelection : public ViewerTest
{
protected:
    // One file of each type plus one the pattern never lists.
    QString typesFolder(const QString& name)
    {
        QString path = QDir(folder()).filePath(name);
        QDir().mkpath(path);
        // Rows 0 and 2 of the sorted list, a.jpg and c.bmp, hold real pictures for the tests that
        // select them; the other types are text under a picture's name.
        writePicture(path, typeFiles[0], 8, 6);
        writePicture(path, typeFiles[2], 8, 6);
        for (int i : { 1, 3, 4, 5, 6 })
            writeFile(path, typeFiles[i], "not read, only listed");
        writeFile(path, QStringLiteral("notes.txt"), "text");
        return path;
    }
    // The window as it opens over a folder of every type.
    viewer::SlideView& opened()
    {
        // The view starts in the current folder, so this comes before makeView(). Watching begins
        // after it, which keeps the events of the opening itself out of the log.
        QDir::setCurrent(typesFolder(QStringLiteral("start")));
        makeView();
        watchAll();
        return view();
    }
    // The same with the first file shown, which closes both panels.
    viewer::SlideView& viewing()
    {
        auto& v = opened();
        EXPECT_TRUE(v.File1.setSelected(0));
        // Drops the events of the closing panels, so a test starts with an empty log.
        log.take();
        return v;
    }
    // Label1 and Image1 belong to neither panel; they are watched to place the status label and
    // the thumbnails in the order of events. A new view has new widgets and needs a new call.
    void watchAll()
    {
        auto& v = view();
        const std::pair<const char*, tk::Control*> controls[]
            = { { "Frame1", &v.Frame1 }, { "chkAll", &v.chkAll }, { "chkJPEG", &v.chkJPEG },
                  { "chkGIF", &v.chkGIF }, { "chkBMP", &v.chkBMP }, { "chkIco", &v.chkIco },
                  { "chkMeta", &v.chkMeta }, { "chkEMF", &v.chkEMF }, { "chkOther", &v.chkOther },
                  { "Frame2", &v.Frame2 }, { "Drive1", &v.Drive1 }, { "Dir1", &v.Dir1 },
                  { "Label1", &v.Label1 }, { "Image1", &v.Image1 } };
        for (const auto& [name, control] : controls)
            log.watch(QLatin1String(name), *control);
    }
    // The press asks for a value, so the answer is queued first. A failed ASSERT here leaves only
    // this helper, and the calling test goes on.
    void startShow()
    {
        boxes().answerInput(QStringLiteral("10"));
        view().cmdShow.press();
        ASSERT_TRUE(view().ShowRun);
        ASSERT_TRUE(view().Timer1.Enabled());
    }
    void expectShowStopped()
    {
        EXPECT_FALSE(view().ShowRun);
        EXPECT_FALSE(view().Timer1.Enabled());
        EXPECT_EQ(view().cmdShow.BackColor(), tk::colors::grey);
    }
    // In the order of typeFiles and of PatternCase::values, so one index means the same type in
    // all three. chkAll is left out because it is no type of its own.
    std::vector<tk::CheckBox*> typeBoxes()
    {
        auto& v = view();
        return { &v.chkJPEG, &v.chkGIF, &v.chkBMP, &v.chkIco, &v.chkMeta, &v.chkEMF, &v.chkOther };
    }
    void expectPanels(bool typePanel, bool frame2, bool lists)
    {
        auto& v = view();
        for (tk::Control* c : std::initializer_list<tk::Control*> { &v.Frame1, &v.chkAll,
                 &v.chkJPEG, &v.chkGIF, &v.chkBMP, &v.chkIco, &v.chkMeta, &v.chkEMF, &v.chkOther })
            EXPECT_EQ(c->Visible(), typePanel);
        EXPECT_EQ(v.Frame2.Visible(), frame2);
        EXPECT_EQ(v.Drive1.Visible(), lists);
        EXPECT_EQ(v.Dir1.Visible(), lists);
    }
    // The flag, the caption and the colour have to change together: "Change" on red while FileType
    // holds the type panel open, "FileType" on grey otherwise.
    void expectFileTypeButton(bool changing)
    {
        EXPECT_EQ(view().ChangeType, changing);
        EXPECT_EQ(view().cmdType.Caption(),
            changing ? QStringLiteral("Change") : QStringLiteral("FileType"));
        EXPECT_EQ(view().cmdType.BackColor(), changing ? tk::colors::red : tk::colors::grey);
    }
    QStringList listed()
    {
        QStringList names;
        // A row without a name becomes an empty string, which then shows up as a mismatch in the
        // comparison.
        for (int i = 0; i < view().File1.ListCount(); ++i)
            names.append(view().File1.List(i).value_or(QString()));
        return names;
    }

    ScratchSettings settings;
    // Qt drops a destroyed event filter by itself, so the log may go before the widgets it
    // watches.
    VisibilityLog log;
};

TEST_F(FolderSelection, StartsWithBothPanelsOpenSoFileTypeDoesNothing)
{
    auto& v = opened();
    EXPECT_EQ(
        v.Frame1.Caption(), QStringLiteral(" Select Graphic File Types (All, One or More)  "));
    EXPECT_EQ(v.Frame2.Caption(), QStringLiteral(" Select Drive and Directory  "));
    EXPECT_EQ(v.File1.Pattern(), startPattern);
    EXPECT_EQ(v.chkAll.Value(), 1);
    for (tk::CheckBox* box : typeBoxes())
        EXPECT_EQ(box->Value(), 1);
    expectPanels(true, true, true);
    expectFileTypeButton(false);

    // A marker value: opening the panel through FileType would set Num to 0, so a 3 at the end
    // shows that neither the button nor the menu entry got that far.
    v.Num = 3;
    startShow();
    v.cmdType.press();
    v.ChType.trigger();
    expectPanels(true, true, true);
    expectFileTypeButton(false);
    EXPECT_EQ(v.Num, 3);
    EXPECT_TRUE(v.ShowRun);
    EXPECT_TRUE(log.take().isEmpty());
}

TEST_F(FolderSelection, DirStopsTheShowAndOpensBothPanelsInOrder)
{
    auto& v = viewing();
    startShow();
    // Without a value other than 0 here, the check for 0 below would prove nothing.
    ASSERT_NE(v.Num, 0);
    v.NewDir.trigger();
    // The whole log is compared: nine type panel controls, then three folder panel ones, and no
    // event of Label1 or Image1 among them.
    EXPECT_EQ(text(log.take()), text(marked(typePanelNames + folderPanelNames, "+")));
    expectShowStopped();
    EXPECT_EQ(v.Num, 0);
    expectFileTypeButton(false);
    EXPECT_EQ(v.File1.Pattern(), startPattern); // opening a panel builds no pattern
}

TEST_F(FolderSelection, DirLeavesThumbnailModeBeforeAnythingElse)
{
    auto& v = viewing();
    v.cmdThumbs.press();
    ASSERT_TRUE(v.Thumbs);
    // Drops the events of entering thumbnail mode, so the first "Image1-" below comes from leaving
    // it.
    log.take();
    v.cmdChDir.press();
    EXPECT_FALSE(v.Thumbs);
    const QStringList events = log.take();
    ASSERT_TRUE(events.contains(QStringLiteral("Image1-")));
    // Once the first thumbnail is hidden, the status label has to come back, and only then the
    // panels.
    EXPECT_EQ(text(events.mid(events.indexOf(QStringLiteral("Image1-")) + 1)),
        text(QStringList { QStringLiteral("Label1+") }
            + marked(typePanelNames + folderPanelNames, "+")));
    EXPECT_EQ(v.Num, 0);
}

TEST_F(FolderSelection, DirDoesNothingButLeaveThumbnailsWhileFileTypeHoldsTheTypePanel)
{
    auto& v = viewing();
    v.cmdType.press();
    ASSERT_TRUE(v.File1.setSelected(2)); // closes the panels, keeps ChangeType
    // Opening the panels would reset Num to 0, so an unchanged value shows that Dir stopped early.
    const int num = v.Num;
    log.take();
    v.cmdChDir.press();
    expectPanels(false, false, false);
    expectFileTypeButton(true);
    EXPECT_EQ(v.Num, num);

    // The same again from thumbnail mode: the thumbnails go, but ChangeType is still set and keeps
    // the panels closed.
    v.cmdThumbs.press();
    ASSERT_TRUE(v.Thumbs);
    v.cmdChDir.press();
    EXPECT_FALSE(v.Thumbs);
    expectPanels(false, false, false);
    expectFileTypeButton(true);
}

TEST_F(FolderSelection, DirAndFileTypeBringHiddenViewControlsBackFirst)
{
    auto& v = viewing();
    // Dir has to come first: FileType leaves ChangeType set, and Dir opens no panel while it is.
    for (tk::Button* button : { &v.cmdChDir, &v.cmdType }) {
        SCOPED_TRACE(button->Caption().toStdString());
        // Closes the panels the previous round opened, so that each button starts from the same
        // state.
        ASSERT_TRUE(v.File1.setSelected(0));
        v.ViewControls.trigger();
        ASSERT_TRUE(v.HidControls);
        log.take();
        button->press();
        EXPECT_FALSE(v.HidControls);
        EXPECT_TRUE(v.cmdNext.Visible());
        const QStringList events = log.take();
        ASSERT_FALSE(events.isEmpty());
        EXPECT_EQ(events.first(), QStringLiteral("Label1+"));
        // Only the nine events after the label are compared, because Dir goes on to show the
        // folder panel and FileType does not.
        EXPECT_EQ(text(events.mid(1, typePanelNames.size())), text(marked(typePanelNames, "+")));
    }
    expectPanels(true, false, false); // FileType opened the type panel alone
    expectFileTypeButton(true);
}

TEST_F(FolderSelection, FileTypeOpensAndClosesTheTypePanelAlone)
{
    auto& v = viewing();
    startShow();
    // Unchecked before the panel opens: the pattern still lists *.gif while the panel is open and
    // loses it when the panel closes.
    v.chkGIF.setValue(0);
    v.cmdType.press();
    EXPECT_EQ(text(log.take()), text(marked(typePanelNames, "+")));
    expectPanels(true, false, false);
    expectFileTypeButton(true);
    expectShowStopped();
    EXPECT_EQ(v.Num, 0);
    EXPECT_EQ(v.File1.Pattern(), startPattern);

    // Opening set Num to 0; a new value shows that closing leaves it alone.
    v.Num = 4;
    v.ChType.trigger();
    EXPECT_EQ(text(log.take()), text(marked(typePanelNames, "-")));
    expectFileTypeButton(false);
    EXPECT_EQ(v.File1.Pattern(),
        QStringLiteral(
            ";*.jpg;*.bmp;*.ico;*.wmf;*.emf;*.png;*.webp;*.tif;*.tiff;*.heic;*.heif;*.avif"));
    EXPECT_FALSE(listed().contains(QStringLiteral("b.gif")));
    EXPECT_EQ(v.Label1.Caption(), QStringLiteral("Showing: a.jpg"));
    EXPECT_EQ(v.Num, 4);
}

TEST_F(FolderSelection, ClosingTheTypePanelInThumbnailModeLeavesTheStatusEmpty)
{
    auto& v = viewing();
    v.cmdType.press();
    v.cmdThumbs.press();
    ASSERT_TRUE(v.Thumbs);
    // Closing the panel outside thumbnail mode names the shown file in the status label; from
    // thumbnail mode the picture area returns with an empty label.
    v.cmdType.press();
    EXPECT_FALSE(v.Thumbs);
    EXPECT_TRUE(v.Picture2.Visible());
    EXPECT_TRUE(v.Label1.Visible());
    EXPECT_EQ(v.Label1.Caption(), QString());
    expectFileTypeButton(false);
    expectPanels(false, false, false);
}

struct PatternCase
{
    std::array<int, 7> values; // JPEG, GIF, BMP, ICO, WMF, EMF, other
    // The whole expected pattern, with a semicolon before every type, the first one included.
    const char* pattern;
};

TEST_F(FolderSelection, EachFolderChangeBuildsThePatternFromTheBoxes)
{
    // Two folders to switch between, so that every case is a real change of folder; the pattern is
    // built on such a change.
    const QString folders[]
        = { typesFolder(QStringLiteral("one")), typesFolder(QStringLiteral("two")) };
    auto& v = makeView();
    const char* other = ";*.png;*.webp;*.tif;*.tiff;*.heic;*.heif;*.avif";
    const PatternCase cases[] = {
        { { 1, 1, 1, 1, 1, 1, 0 }, ";*.jpg;*.gif;*.bmp;*.ico;*.wmf;*.emf" },
        { { 1, 0, 0, 0, 0, 0, 0 }, ";*.jpg" },
        { { 1, 0, 1, 0, 0, 0, 0 }, ";*.jpg;*.bmp" },
        { { 0, 0, 0, 0, 0, 1, 0 }, ";*.emf" },
        { { 0, 1, 0, 1, 1, 0, 0 }, ";*.gif;*.ico;*.wmf" },
        { { 0, 1, 1, 1, 1, 1, 0 }, ";*.gif;*.bmp;*.ico;*.wmf;*.emf" },
        { { 0, 0, 0, 0, 0, 0, 1 }, other },
        { { 1, 0, 0, 0, 0, 1, 1 }, ";*.jpg;*.emf;*.png;*.webp;*.tif;*.tiff;*.heic;*.heif;*.avif" },
        { { 1, 1, 1, 1, 1, 1, 1 },
            ";*.jpg;*.gif;*.bmp;*.ico;*.wmf;*.emf;*.png;*.webp;*.tif;*.tiff;*.heic;*.heif;*.avif" },
    };
    int next = 0;
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        QStringList expected;
        // For { 1, 0, 1, 0, 0, 0, 0 } this checks chkJPEG and chkBMP, expects a.jpg and c.bmp to
        // be listed, and the pattern must be ";*.jpg;*.bmp".
        for (size_t i = 0; i < c.values.size(); ++i) {
            typeBoxes()[i]->setValue(c.values[i]);
            if (c.values[i] == 1)
                expected.append(typeFiles[static_cast<int>(i)]);
        }
        EXPECT_EQ(v.chkAll.Value(), 1); // a type box never changes chkAll
        const QString target = folders[next++ % 2];
        ASSERT_TRUE(v.Dir1.setPath(target));
        EXPECT_EQ(v.File1.Pattern(), QLatin1String(c.pattern));
        EXPECT_EQ(v.File1.Path(), target);
        EXPECT_EQ(listed(), expected);
        expectPanels(false, true, true); // the folder panel is not touched
    }
}

TEST_F(FolderSelection, TheOtherBoxSitsUnderTheEnhancedMetafileBoxAndLooksLikeIt)
{
    auto& v = makeView();
    EXPECT_EQ(v.chkOther.Caption(), QStringLiteral("OTHER (*.png *.webp *.tif *.heic *.avif)"));
    EXPECT_EQ(v.chkAll.Caption(), QStringLiteral("All File Types: JPEG, GIF, BMP, ICO, WMF, EMF"));
    // The place works out as 544, 176; the size is taken from chkEMF, so the two boxes cannot
    // drift apart.
    EXPECT_EQ(QRect(v.chkOther.Left(), v.chkOther.Top(), v.chkOther.Width(), v.chkOther.Height()),
        QRect(8160 / 15, 2640 / 15, v.chkEMF.Width(), v.chkEMF.Height()));
    EXPECT_EQ(v.chkOther.BackColor(), v.chkEMF.BackColor());
    EXPECT_EQ(v.chkOther.ForeColor(), v.chkEMF.ForeColor());
    EXPECT_EQ(v.chkOther.Value(), 1);
    EXPECT_TRUE(v.chkOther.Visible());
    // The frame still holds every box.
    EXPECT_LE(v.chkOther.Top() + v.chkOther.Height(), v.Frame1.Top() + v.Frame1.Height());
}

TEST_F(FolderSelection, TheOtherBoxListsTodaysTypesInAnyLetterCase)
{
    const QString path = QDir(folder()).filePath(QStringLiteral("today"));
    QDir().mkpath(path);
    const QStringList today { QStringLiteral("a.png"), QStringLiteral("b.WEBP"),
        QStringLiteral("c.tif"), QStringLiteral("d.Tiff"), QStringLiteral("e.heic"),
        QStringLiteral("f.HEIF"), QStringLiteral("g.avif") };
    // The four added names must stay out of the first list: h.jpg because its box is off, i.jxl
    // and j.tga because no box covers them, and k.png.txt because a pattern has to match up to the
    // end of the name.
    for (const QString& name : today
            + QStringList { QStringLiteral("h.jpg"), QStringLiteral("i.jxl"),
                QStringLiteral("j.tga"), QStringLiteral("k.png.txt") })
        writeFile(path, name, "only listed");
    auto& v = makeView();
    for (tk::CheckBox* box : typeBoxes())
        box->setValue(box == &v.chkOther ? 1 : 0);
    ASSERT_TRUE(v.Dir1.setPath(path));
    EXPECT_EQ(listed(), today);
    v.chkOther.setValue(0);
    v.chkJPEG.setValue(1);
    // The boxes alone do not refresh the list, so the folder is left and entered again to have the
    // new pattern applied.
    ASSERT_TRUE(v.Dir1.setPath(folder()));
    ASSERT_TRUE(v.Dir1.setPath(path));
    EXPECT_EQ(listed(), QStringList { QStringLiteral("h.jpg") });
}

struct NoTypeCase
{
    // The state of chkAll when the folder changes. Neither it nor the answer may alter the
    // outcome, so all four pairs are tried.
    int chkAll;
    tk::Answer answer;
};

TEST_F(FolderSelection, NoTypeCheckedGivesTheMessageAndResetsToAllTypes)
{
    const QString folders[]
        = { typesFolder(QStringLiteral("one")), typesFolder(QStringLiteral("two")) };
    auto& v = makeView();
    const NoTypeCase cases[] = { { 0, tk::Answer::Ok }, { 0, tk::Answer::Cancel },
        { 1, tk::Answer::Ok }, { 1, tk::Answer::Cancel } };
    int next = 0;
    for (const NoTypeCase& c : cases) {
        // Gives each case its own number: 1 and 0 for chkAll off with Ok and Cancel, 11 and 10 for
        // chkAll on.
        SCOPED_TRACE(c.chkAll * 10 + (c.answer == tk::Answer::Ok));
        v.chkAll.setValue(0); // unchecks the seven boxes
        v.chkAll.setValue(c.chkAll);
        // Has to follow the chkAll lines, since setting chkAll to 1 checks the seven boxes again.
        // This way chkAll can be on while no type is.
        for (tk::CheckBox* box : typeBoxes())
            box->setValue(0);
        // Leaves only this change's message to count. The answer is queued now because the box
        // comes up within setPath().
        boxes().clearShown();
        boxes().answerMessage(c.answer);
        ASSERT_TRUE(v.Dir1.setPath(folders[next++ % 2]));
        ASSERT_EQ(boxes().shown().size(), 1u);
        const auto& box = boxes().shown()[0];
        EXPECT_EQ(box.prompt,
            QStringLiteral(
                "You Must Select a GRAPHIC FILE TYPE.\rPlease check at least one file "
                "type in the checkbox to the right.\r\rFile Type will be reset to ALL."));
        EXPECT_EQ(box.title, QStringLiteral("Lumivue"));
        EXPECT_EQ(box.buttons, tk::Buttons::OkCancel);
        EXPECT_EQ(v.chkAll.Value(), 1);
        for (tk::CheckBox* typeBox : typeBoxes())
            EXPECT_EQ(typeBox->Value(), 1);
        // The leading semicolon shows that the pattern was built anew after the reset and is not
        // the one from the start.
        EXPECT_EQ(v.File1.Pattern(), allTypes);
        EXPECT_EQ(listed(), typeFiles);
    }
}

TEST_F(FolderSelection, ChkAllSetsTheSevenBoxesButTheListWaitsForAFolderChange)
{
    auto& v = viewing();
    const int count = v.File1.ListCount();
    auto* allBox = static_cast<QCheckBox*>(v.chkAll.widget());
    // One box differs from the rest beforehand, so the clicks are seen to set every box to the
    // same value and not to flip each one.
    v.chkGIF.setValue(0);
    allBox->click(); // as the user clicks it: checked, so it unchecks
    EXPECT_EQ(v.chkAll.Value(), 0);
    for (tk::CheckBox* box : typeBoxes())
        EXPECT_EQ(box->Value(), 0);
    EXPECT_EQ(v.File1.ListCount(), count);
    EXPECT_EQ(v.File1.Pattern(), startPattern);
    allBox->click();
    for (tk::CheckBox* box : typeBoxes())
        EXPECT_EQ(box->Value(), 1);

    // Follows one unchecked box through both kinds of action: selecting a file keeps the old
    // pattern, and the folder change after it drops *.jpg.
    v.chkJPEG.setValue(0);
    v.cmdChDir.press();
    ASSERT_TRUE(v.File1.setSelected(1)); // a file click builds no pattern
    EXPECT_EQ(v.File1.Pattern(), startPattern);
    v.cmdChDir.press();
    ASSERT_TRUE(v.Dir1.setPath(folder()));
    EXPECT_EQ(v.File1.Pattern(),
        QStringLiteral(
            ";*.gif;*.bmp;*.ico;*.wmf;*.emf;*.png;*.webp;*.tif;*.tiff;*.heic;*.heif;*.avif"));
}

TEST_F(FolderSelection, PickingADriveMovesToItsCurrentFolderAndRefillsTheList)
{
    const QString a = typesFolder(QStringLiteral("a"));
    const QString b = typesFolder(QStringLiteral("b"));
    const QString deep = typesFolder(QStringLiteral("b/deep"));
    writePicture(deep, QStringLiteral("only-deep.bmp"), 4, 4);
    // Set before the view is made, and with the current folder inside A's root, so Drive1 starts
    // on A.
    tk::setDriveTable({ { QStringLiteral("A"), a }, { QStringLiteral("B"), b } });
    QDir::setCurrent(a);
    auto& v = makeView();
    EXPECT_EQ(v.Drive1.Drive().name, QStringLiteral("A"));

    // On the first visit a drive has no folder of its own yet, so its root is opened.
    v.Drive1.pick(1);
    EXPECT_EQ(v.Dir1.Path(), b);
    EXPECT_EQ(v.File1.Path(), b);
    expectPanels(false, true, true); // Dir1_Change ran
    v.Dir1.activate(static_cast<int>(v.Dir1.entries().indexOf(deep)));
    EXPECT_EQ(v.File1.Path(), deep);
    EXPECT_TRUE(listed().contains(QStringLiteral("only-deep.bmp")));
    v.Drive1.pick(0);
    EXPECT_EQ(v.File1.Path(), a);
    // B was left in its subfolder, and picking it again returns there and not to its root.
    v.Drive1.pick(1);
    EXPECT_EQ(v.Dir1.Path(), deep);
    EXPECT_EQ(v.File1.Path(), deep);
}

TEST_F(FolderSelection, ADriveThatCannotBeReadIsSkippedSilently)
{
    const QString here = typesFolder(QStringLiteral("here"));
    // Tests run as root, where permission bits stop nothing: use roots that are no folder.
    const QString missing = QDir(folder()).filePath(QStringLiteral("missing"));
    const QString plain = writeFile(folder(), QStringLiteral("plain.jpg"), "x");
    // One root does not exist and the other is a file, so neither can be listed as a folder.
    tk::setDriveTable({ { QStringLiteral("Here"), here }, { QStringLiteral("Missing"), missing },
        { QStringLiteral("Plain"), plain } });
    QDir::setCurrent(here);
    auto& v = makeView();
    for (int pick : { 1, 2 }) {
        v.Drive1.pick(pick);
        // Drive1 keeps the drive that was picked, while the folder and the file list stay where
        // they were.
        EXPECT_EQ(v.Drive1.Drive().root, pick == 1 ? missing : plain);
        EXPECT_EQ(v.Dir1.Path(), here);
        EXPECT_EQ(v.File1.Path(), here);
        EXPECT_EQ(listed(), typeFiles);
        // A folder change would have closed the type panel, so seeing it open shows that the
        // handler did not run.
        expectPanels(true, true, true); // no Dir1_Change
    }
    EXPECT_TRUE(boxes().shown().empty());
}

TEST_F(FolderSelection, AFolderThatVanishedListsNothingAndTheHandlersGoOn)
{
    auto& v = viewing();
    const QString gone = typesFolder(QStringLiteral("gone"));
    v.cmdChDir.press();
    ASSERT_TRUE(v.Dir1.setPath(gone));
    ASSERT_TRUE(v.File1.setSelected(0));
    // Opens the type panel while the folder still exists; the press after the removal closes it
    // and so reads a folder that is gone.
    v.cmdType.press();
    ASSERT_TRUE(QDir(gone).removeRecursively());
    v.cmdType.press();
    expectFileTypeButton(false);
    // The path stays on the removed folder and only the list is empty; nothing moves to another
    // folder by itself.
    EXPECT_EQ(v.File1.Path(), gone);
    EXPECT_EQ(v.File1.ListCount(), 0);
    v.cmdChDir.press();
    // The folder list still holds the rows of the ancestors, so the user can climb out of the
    // removed folder.
    v.Dir1.activate(static_cast<int>(v.Dir1.entries().indexOf(folder())));
    EXPECT_EQ(v.File1.Path(), folder());
    EXPECT_FALSE(tk::programEnded());
}

} // namespace
