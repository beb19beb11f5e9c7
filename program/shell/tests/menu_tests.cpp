// The main window's menu and toolbar: New, Open, Save, Save As with the save question and the
// file dialogs, the bus interface choice, and the openers of the other dialogs.
#include "DeviceSelection.h"
#include "FormTexts.h"
#include "Forms.h"
#include "ModelTables.h"
#include "gui_fixture.h"
#include "oledate.h"
#include "simulated_line.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

#include <sys/stat.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Every field is set to a non-empty or non-zero value, so a comparison with the header after a
// command shows which fields it kept and which it reset; phyAdr 0x1105 and phyAdrString "1.1.5"
// name the same address, as the gateway case of the logging test also takes it.
corlink::TypHeader describedHeader() {
    return {.ProjektBeschreibung = "Hall 3",
            .ProjektKennung = "P-17",
            .DateiName = "/somewhere/hall.dal",
            .phyAdr = 0x1105,
            .phyAdrString = "1.1.5",
            .Bestellnummer = "517104",
            .Version = "11",
            .LetzterZugriff = automation::toOleDate({2024, 5, 17, 9, 30, 0}),
            .LetzterDownload = automation::toOleDate({2024, 5, 18, 10, 0, 0}),
            .LetzterUpload = automation::toOleDate({2024, 5, 19, 11, 0, 0}),
            .Bemerkung1 = "north wing",
            .Bemerkung1ID = 4,
            .Bemerkung2 = "second floor",
            .Bemerkung2ID = "7"};
}

// A project file written by a project of its own, for the given model.
void writeProject(const QString& path, const std::string& order, const std::string& version, int ballastGroup) {
    // A project object of its own writes the file, so the window's project is left as it is; it is
    // sized from the current MaxLimits and lists, as the window's project is.
    corlink::clsOrvekDali other;
    other.IniInterface(MaxLimits, FunctionGroupList, PropertyObjectIds);
    // Only order number and version differ from describedHeader, and these two decide whether the
    // open command accepts the file's model or refuses it.
    corlink::TypHeader h = describedHeader();
    h.Bestellnummer = order;
    h.Version = version;
    other.letHeader(h);
    // Ballast 9's group marks the file: a test that reads the file back sees from this group
    // whether the file's content was taken over, for example group 4 after opening other.dal.
    SetBallast(other, 9, ballastGroup, "file ballast");
    other.SaveProjektData(path.toStdString());
}

// A file that cannot be opened gives an empty array, the same as an empty file, so tests that need
// real content first assert that it is not empty.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// DefaultPath is compared against this: the absolute folder without the file name, in native
// separators.
QString nativeFolderOf(const QString& file) { return QDir::toNativeSeparators(QFileInfo(file).absolutePath()); }

}  // namespace

// New keeps description, identifier and remarks, resets the rest of the header, and sizes an empty
// project for the default model.
TEST_F(Gui, NewKeepsDescriptionAndRemarksAndResetsTheRest) {
    auto w = start(kEnglish);
    // Sizing for 517204 first means that a MaxTasten of 8 after New shows New switched the sizing
    // back; 517204 gives 18, as the Open test shows.
    ASSERT_TRUE(SelectDeviceDefinition("517204", "11"));
    w->mDali().IniInterface(MaxLimits, FunctionGroupList, PropertyObjectIds);
    w->mDali().letHeader(describedHeader());
    SetBallast(w->mDali(), 3, 2, "Desk");

    // The ballast change has set the change flag, so New asks its save question; Cancel ends the
    // command before the header is touched.
    answers = {msgCancel};  // at the save question: nothing happens
    w->mnuNeu->trigger();
    EXPECT_EQ(w->mDali().Header(), describedHeader());

    answers = {msgNo};
    w->Toolbar1_ButtonClick("New");
    // Two message boxes: the question answered Cancel and this one answered No.
    ASSERT_EQ(shown.size(), 2u);
    // The expected header is describedHeader passed through Afresh with "0" and "0": the fields
    // that FreshHeader clears are reset and the others stay.
    EXPECT_EQ(w->mDali().Header(), Afresh(describedHeader(), "0", "0"));
    // An empty project of model 517104, unchanged, with its tree.
    EXPECT_EQ(MaxLimits.MaxTasten, 8);
    // Ballast 3 is back to an empty name and group 255, the group that an unset ballast also has
    // in a project read from a file.
    EXPECT_EQ(w->mDali().DaliGruppe(3).Name, "");
    EXPECT_EQ(w->mDali().DaliGruppe(3).Gruppe, 255);
    EXPECT_FALSE(w->mDali().GetChangeFlag());
    // The empty project's tree has 40 nodes; the project opened in the Open test has 41.
    EXPECT_EQ(w->TreeView1->NodeCount(), 40);
    // Panel 6 shows the physical address string, which FreshHeader sets to "0.0.0".
    EXPECT_EQ(w->StatusPanel(6), "0.0.0");
    shown.clear();
    // New cleared the change flag, so AskToSave skips its question and no message box is shown.
    w->mnuNeu->trigger();  // unchanged: no question
    EXPECT_TRUE(shown.empty());
}

TEST_F(Gui, SaveOfAnUnnamedProjectAsksForANameThenSavesThere) {
    auto w = start(kEnglish);
    SetBallast(w->mDali(), 0, 1, "Door");
    QDir(dir.path()).mkdir("projects");
    const QString path = dir.filePath("projects/first.dal");
    // The start folder is taken before the save, because a successful save moves DefaultPath to
    // the chosen file's folder.
    const std::string startFolder = DefaultPath;

    // files holds the names that the next file dialogs return, in order; fileRequests records each
    // dialog that was asked for.
    files = {path};
    w->Toolbar1_ButtonClick("Save");
    ASSERT_EQ(fileRequests.size(), 1u);
    const FileDialogRequest& r = fileRequests[0];
    EXPECT_EQ(r.mode, FileDialogRequest::SaveAs);
    // The filter text keeps its space before the bar; the test of ShowFileDialog shows how it
    // becomes a Qt name filter.
    EXPECT_EQ(r.filter, "DALI Files |*.dal");
    EXPECT_EQ(r.initDir.toStdString(), startFolder);
    EXPECT_EQ(r.defaultExt, "*.dal");
    EXPECT_TRUE(r.confirmOverwrite);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(w->mDali().Header().DateiName, path.toStdString());
    EXPECT_EQ(w->StatusPanel(2), path);
    EXPECT_FALSE(w->mDali().GetChangeFlag());
    // After a save DefaultPath follows the folder of the chosen file, in native form.
    EXPECT_EQ(QString::fromStdString(DefaultPath), nativeFolderOf(path));

    // Named now: Save writes the same file without a dialog.
    SetBallast(w->mDali(), 1, 1, "Window");
    // The bytes from before the second save: changed content proves that Save wrote the named
    // file, and an unchanged count of file requests proves that it showed no dialog.
    const QByteArray before = contents(path);
    w->mnuGeraetSpeichern->trigger();
    EXPECT_EQ(fileRequests.size(), 1u);
    EXPECT_NE(contents(path), before);
    EXPECT_FALSE(w->mDali().GetChangeFlag());

    // Save As always asks; the filter text comes from the language in force.
    LanguageOffset = kGerman;
    // The German filter text shows that Save As builds its filter from the language in force at
    // each call, not once at start-up.
    const QString second = dir.filePath("second.dal");
    files = {second};
    w->mnuGeraetSpeichernunter->trigger();
    EXPECT_EQ(fileRequests.back().filter, "DALI Dateien |*.dal");
    EXPECT_EQ(w->mDali().Header().DateiName, second.toStdString());
    EXPECT_EQ(QString::fromStdString(DefaultPath), nativeFolderOf(second));
    EXPECT_TRUE(shown.empty());
}

TEST_F(Gui, CancelledFileDialogsChangeNothing) {
    auto w = start(kEnglish);
    w->mDali().letHeader(describedHeader());
    const std::string folder = DefaultPath;
    // A cancelled dialog, and the bare pattern that some dialogs hand back.
    files = {"", "*.dal", "", "*.dal"};
    w->mnuGeraetSpeichernunter->trigger();
    w->Toolbar1_ButtonClick("SaveAs");
    // letHeader set the change flag, so each Open first asks the save question; No lets it go on
    // to its dialog.
    answers = {msgNo, msgNo};
    w->mnuGeraetLaden->trigger();
    w->Toolbar1_ButtonClick("Open");
    EXPECT_EQ(fileRequests.size(), 4u);
    EXPECT_EQ(w->mDali().Header(), describedHeader());
    EXPECT_TRUE(w->mDali().GetChangeFlag());
    EXPECT_EQ(DefaultPath, folder);
    // The bare pattern was not taken as a file name: no .dal file was written in the folder.
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.dal"}, QDir::Files).isEmpty());
    EXPECT_EQ(shown.size(), 2u);  // the two save questions
}

TEST_F(Gui, OpenRestoresASavedProjectAndFollowsItsFolder) {
    auto w = start(kEnglish);
    corlink::clsOrvekDali& dali = w->mDali();
    corlink::TypHeader h = describedHeader();
    // The cleared file name shows later that Open takes the file name from the path it opened.
    h.DateiName.clear();
    dali.letHeader(h);
    SetBallast(dali, 5, 0, "Lamp 6");
    SetGroupName(dali, 0, "Hallway");
    corlink::TypDaliScene s = dali.DaliScene(4);
    s.Byte1 = 0x81;
    dali.letDaliScene(4, s);
    QDir(dir.path()).mkpath("site/a");
    const QString path = dir.filePath("site/a/hall.dal");
    files = {path};
    w->mnuGeraetSpeichernunter->trigger();
    ASSERT_TRUE(QFile::exists(path));

    // Something else in the window (saved: New asks nothing), then the file again.
    w->mnuNeu->trigger();
    SetBallast(dali, 7, 3, "stray");
    // DefaultPath and SelectedNodeIndex are moved so that the open dialog's start folder can be
    // seen to come from DefaultPath and so that the open's selection of node 1 can be seen.
    DefaultPath = dir.path().toStdString();
    SelectedNodeIndex = 12;
    answers = {msgNo};
    files = {path};
    w->Toolbar1_ButtonClick("Open");
    ASSERT_EQ(fileRequests.size(), 2u);
    EXPECT_EQ(fileRequests[1].mode, FileDialogRequest::Open);
    EXPECT_TRUE(fileRequests[1].mustExist);  // only existing files can be opened
    EXPECT_EQ(fileRequests[1].initDir, dir.path());
    EXPECT_EQ(shown.size(), 1u);  // the save question alone

    EXPECT_EQ(dali.Header().ProjektBeschreibung, "Hall 3");
    EXPECT_EQ(dali.Header().DateiName, path.toStdString());
    EXPECT_EQ(dali.DaliGruppe(5).Name, "Lamp 6");
    // Ballast 7 was set only after the save, so the read file gives it group 255 and the stray
    // name is gone.
    EXPECT_EQ(dali.DaliGruppe(7).Gruppe, 255);
    EXPECT_EQ(dali.DaliScene(4).Byte1, 0x81);
    EXPECT_FALSE(dali.GetChangeFlag());
    EXPECT_EQ(QString::fromStdString(DefaultPath), nativeFolderOf(path));
    EXPECT_EQ(SelectedNodeIndex, 1);
    EXPECT_EQ(w->TreeView1->NodeCount(), 41);
    // Group 0 is shown as "Group1" with its name in brackets.
    EXPECT_EQ(w->TreeView1->Node(8)->text(0), "Group1 (Hallway)");
    EXPECT_EQ(w->StatusPanel(6), "1.1.5");

    // A file of model 517204 sizes the project for that model.
    const QString other = dir.filePath("other.dal");
    // writeProject puts ballast 9 into group 4 in a file of model 517204; opening it sizes the
    // project for that model.
    writeProject(other, "517204", "11", 4);
    files = {other};
    w->mnuGeraetLaden->trigger();
    EXPECT_EQ(MaxLimits.MaxTasten, 18);
    // Tasten(17) is the last of the 18 buttons that model 517204 gives.
    EXPECT_NO_THROW(dali.Tasten(17));
    EXPECT_EQ(dali.DaliGruppe(9).Gruppe, 4);
    // The first open left the project unchanged, so this open asks no save question.
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(Gui, OpenOfARefusedModelOrAnUnreadableFileLeavesTheProjectAsItWas) {
    // The clock is held still, so that the final save can match the first save byte for byte.
    automation::ScopedClock clock([] { return automation::toOleDate({2024, 6, 3, 14, 5, 9}); });
    auto w = start(kEnglish);
    corlink::clsOrvekDali& dali = w->mDali();
    ASSERT_TRUE(SelectDeviceDefinition("517204", "11"));
    // Sizing for 517204 gives the 18 buttons that Tasten(17) checks after each failed open.
    dali.IniInterface(MaxLimits, FunctionGroupList, PropertyObjectIds);
    const QString mine = dir.filePath("mine.dal");
    corlink::TypHeader h = describedHeader();
    h.Bestellnummer = "517204";
    dali.letHeader(h);
    // Twenty ballasts, ballast b in group b % 16: ballast 9 in group 9 and ballast 19 named
    // "grouped 19", both checked after each failed open.
    for (int b = 0; b < 20; ++b) SetBallast(dali, b, b % 16, "grouped " + std::to_string(b));
    w->CreateObjektDataTree();
    // Node 8 is selected so that the window snapshot records a selection that a rebuilt tree would
    // move.
    w->TreeView1->setCurrentItem(w->TreeView1->Node(8));
    files = {mine};
    w->mnuGeraetSpeichernunter->trigger();
    const QByteArray mineBytes = contents(mine);
    ASSERT_FALSE(mineBytes.isEmpty());

    const corlink::TypHeader before = dali.Header();
    const ModelTables model = Model;
    const std::string folder = DefaultPath;
    // A snapshot of what the window shows (the tree texts, the selected node index and panels 2 to
    // 6), compared before and after each failed open.
    const auto window = [&] {
        QStringList seen;
        for (const QTreeWidgetItem* n : Nodes(*w->TreeView1)) seen << n->text(0);
        seen << "selected " + QString::number(w->SelectedNode() ? KeyedTree::Index(*w->SelectedNode()) : 0);
        for (int panel = 2; panel <= 6; ++panel) seen << w->StatusPanel(panel);
        return seen;
    };
    const QStringList shownBefore = window();
    ASSERT_TRUE(shownBefore.contains("selected 8"));

    const QString refused = dir.filePath("refused.dal");
    // Version 12 of 517204 is the refused model; cut.dal keeps only its first half, and tiny.dal
    // holds three bytes.
    writeProject(refused, "517204", "12", 6);
    const QByteArray refusedBytes = contents(refused);
    const QString cut = dir.filePath("cut.dal");
    writeProject(cut, "517104", "11", 6);
    ASSERT_TRUE(QFile(cut).resize(QFile(cut).size() / 2));
    const QString tiny = dir.filePath("tiny.dal");
    touch("tiny.dal", "DAL");
    const QString fifo = dir.filePath("fifo.dal");
    // mkfifo returns 0 on success; a FIFO never gives an end of file.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0666), 0);

    // The message each file gives: refused firmware (916), a DALI part cut short (the interface
    // error), no header at all, a file that is gone, a FIFO (opened at once, never waited on) and a
    // file whose reading fails (the error convention).
    const std::pair<QString, const char*> cases[] = {
        {refused, "Device with this version of firmware is unknown,  please contact manufacturer!"},
        {cut, "Please contact manufacturer: error code Interface 62"},
        {tiny, "Please contact manufacturer: error code  62"},
        {dir.filePath("gone.dal"), "Please contact manufacturer: error code  53"},
        {fifo, "Please contact manufacturer: error code  75"},
        {"/proc/self/mem", "Please contact manufacturer: error code  75"},  // reading it fails at once
    };
    // Each case must show exactly one message and leave the header, the change flag, the ballasts,
    // the model tables, the sizing, the window and DefaultPath as they were.
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file.toStdString());
        shown.clear();
        files = {file};
        w->mnuGeraetLaden->trigger();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, message);
        EXPECT_EQ(dali.Header(), before);
        EXPECT_FALSE(dali.GetChangeFlag());
        EXPECT_EQ(dali.DaliGruppe(19).Name, "grouped 19");
        EXPECT_EQ(dali.DaliGruppe(9).Gruppe, 9);
        EXPECT_TRUE(Model == model);
        EXPECT_NO_THROW(dali.Tasten(17));
        EXPECT_EQ(window(), shownBefore);
        EXPECT_EQ(DefaultPath, folder);
    }

    // Saving now writes this project into its own file, byte for byte as before, never into the
    // one that was refused.
    shown.clear();
    // The file name is still mine.dal and no one else changed that file, so Save asks nothing and
    // writes the same bytes.
    w->Toolbar1_ButtonClick("Save");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(contents(mine), mineBytes);
    EXPECT_EQ(contents(refused), refusedBytes);
}

TEST_F(Gui, SaveQuestionYesWithoutASaveEndsTheCommand) {
    auto w = start(kEnglish);
    corlink::clsOrvekDali& dali = w->mDali();
    SetBallast(dali, 4, 1, "unsaved");
    const QString existing = dir.filePath("existing.dal");
    writeProject(existing, "517104", "11", 3);

    // Yes, then the save dialog is cancelled: New and Open end, the work stays.
    answers = {msgYes, msgYes};
    files = {"", ""};
    w->mnuNeu->trigger();
    w->mnuGeraetLaden->trigger();
    EXPECT_EQ(fileRequests.size(), 2u);  // the save dialogs only, no open dialog
    EXPECT_EQ(fileRequests[1].mode, FileDialogRequest::SaveAs);
    EXPECT_EQ(dali.DaliGruppe(4).Name, "unsaved");
    EXPECT_TRUE(dali.GetChangeFlag());

    // Yes, and the save fails: reported with text 924, the command ends.
    shown.clear();
    answers = {msgYes};
    // A folder that does not exist makes the write fail; the message boxes are the save question
    // and the failure with text 924.
    files = {dir.filePath("no/such/folder/x.dal")};
    w->mnuGeraetLaden->trigger();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(QString::fromStdString(shown[1].text).startsWith("Access denied, please check the storage medium! "))
        << shown[1].text;
    EXPECT_EQ(dali.DaliGruppe(4).Name, "unsaved");
    // The failed save does not take over the chosen name.
    EXPECT_EQ(dali.Header().DateiName, "");
    EXPECT_TRUE(dali.GetChangeFlag());

    // Yes with a save that succeeds goes on with the command.
    const QString saved = dir.filePath("saved.dal");
    answers = {msgYes};
    // The first name answers the save dialog and the second the open dialog: the save succeeds, so
    // Open goes on and reads existing.dal, whose ballast 9 is in group 3.
    files = {saved, existing};
    w->mnuGeraetLaden->trigger();
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(dali.Header().DateiName, existing.toStdString());
    EXPECT_EQ(dali.DaliGruppe(9).Gruppe, 3);
}

TEST_F(Gui, ASaveAsksBeforeItReplacesWhatSomeoneElseSavedSinceAndNoKeepsItAsACancelDoes) {
    const QString path = dir.filePath("house.dal");
    const std::string question = "The file was changed by someone else since it was opened or saved. Replace it?";
    enum Command { Save, SaveAs, Exit, SaveAfterTransfer };
    enum Other { Nobody, SavesIt, RemovesIt };
    const struct {
        const char* what;
        Command command;
        Other other;
        std::deque<int> answers;  // at the exit the save question 901 comes first
        bool asked, saved;
    } cases[] = {
        {"Save, No", Save, SavesIt, {msgNo}, true, false},
        {"Save, Yes", Save, SavesIt, {msgYes}, true, true},
        {"Save As onto the same file, No", SaveAs, SavesIt, {msgNo}, true, false},
        {"Save As onto the same file, Yes", SaveAs, SavesIt, {msgYes}, true, true},
        {"the save question at the exit, No", Exit, SavesIt, {msgYes, msgNo}, true, false},
        {"the save question at the exit, Yes", Exit, SavesIt, {msgYes, msgYes}, true, true},
        {"Save after a transfer cleared the name, No", SaveAfterTransfer, SavesIt, {msgNo}, true, false},
        {"Save of its own file", Save, Nobody, {}, false, true},
        {"Save As onto its own file", SaveAs, Nobody, {}, false, true},
        {"Save after a transfer cleared the name", SaveAfterTransfer, Nobody, {}, false, true},
        {"Save of a file removed meanwhile", Save, RemovesIt, {}, false, true},
    };
    // Each case gets a fresh window that opens house.dal and then changes ballast 1, so the
    // project is known to hold that file and has unsaved work.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = start(kEnglish);
        writeProject(path, "517104", "11", 3);
        files = {path};
        w->mnuGeraetLaden->trigger();
        SetBallast(w->mDali(), 1, 2, "mine");
        // Another project rewrites the file after it was opened, with ballast 9 in group 5, so the
        // content on disk is no longer what this window read.
        if (c.other == SavesIt) writeProject(path, "517104", "11", 5);  // another window's project
        if (c.other == RemovesIt) QFile::remove(path);
        // Clearing the file name makes Save ask for a name, and the name given is the same file.
        if (c.command == SaveAfterTransfer) EditHeader(w->mDali(), [](corlink::TypHeader& h) { h.DateiName.clear(); });
        const QByteArray theirs = contents(path);
        DefaultPath = "/elsewhere";
        shown.clear();
        answers = c.answers;
        // Only Save As and the Save with a cleared name show a file dialog; plain Save and the
        // exit's Yes write to the known file.
        files =
            c.command == SaveAs || c.command == SaveAfterTransfer ? std::deque<QString>{path} : std::deque<QString>{};
        if (c.command == Exit) {
            // close() returns whether the window closed.
            EXPECT_EQ(w->close(), c.saved);  // No keeps the window open, as a cancelled save does
        } else {
            w->Toolbar1_ButtonClick(c.command == SaveAs ? "SaveAs" : "Save");
        }
        // Each prepared file name was used.
        EXPECT_TRUE(files.empty());
        const auto questions = std::count_if(shown.begin(), shown.end(), [&](const Shown& m) {
            // Yes/No, exclamation mark, No the default button
            return m.text == question && m.style == 308 && m.title == "advice";
        });
        EXPECT_EQ(questions, c.asked ? 1 : 0);
        // The ballast name "mine" is in the file only when this window's project was written.
        EXPECT_EQ(contents(path).contains("mine"), c.saved);
        if (!c.saved) {
            EXPECT_EQ(contents(path), theirs);
            EXPECT_TRUE(w->mDali().GetChangeFlag());
            EXPECT_EQ(DefaultPath, "/elsewhere");
        } else if (c.command != Exit) {
            EXPECT_FALSE(w->mDali().GetChangeFlag());
        }
        // The project object goes only when the window closes, which here happens only at an exit
        // whose save succeeded.
        EXPECT_EQ(w->HasProject(), c.command != Exit || !c.saved);
    }
}

TEST_F(Gui, FolderOfNetworkPathsIsNotKept) {
    EXPECT_TRUE(IsNetworkPath("\\\\server\\share\\hall.dal"));
    EXPECT_FALSE(IsNetworkPath("C:\\projects\\hall.dal"));

    auto w = start(kEnglish);
    const std::string folder = DefaultPath;
    // "//" + a local folder names the same folder here, so the file is written.
    const QString network = "/" + dir.filePath("net.dal");
    // The first name is for Save As and the second for Open; the save cleared the change flag, so
    // Open asks nothing.
    files = {network, network};
    w->mnuGeraetSpeichernunter->trigger();
    EXPECT_TRUE(QFile::exists(dir.filePath("net.dal")));
    EXPECT_EQ(DefaultPath, folder);
    w->mnuGeraetLaden->trigger();
    EXPECT_EQ(w->mDali().Header().DateiName, network.toStdString());
    EXPECT_EQ(DefaultPath, folder);
    EXPECT_TRUE(shown.empty());
}

TEST_F(Gui, TheProgramsFileDialogFollowsTheRequest) {
    // With an empty file-dialog function ShowFileDialog builds a QFileDialog, which the modal
    // runner below inspects instead of showing.
    SetFileDialog({});
    QDir(dir.path()).mkdir("p");
    FileDialogRequest open;
    open.mode = FileDialogRequest::Open;
    open.filter = "DALI Files |*.dal";
    open.initDir = dir.filePath("p");
    open.mustExist = true;
    SetModalRunner([&](QDialog& d) {
        auto& f = dynamic_cast<QFileDialog&>(d);
        EXPECT_EQ(f.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(f.fileMode(), QFileDialog::ExistingFile);  // must exist
        // "DALI Files |*.dal" becomes Qt's form "DALI Files (*.dal)".
        EXPECT_EQ(f.nameFilters(), QStringList{"DALI Files (*.dal)"});
        EXPECT_EQ(f.directory().absolutePath(), QDir(dir.filePath("p")).absolutePath());
        return QDialog::Rejected;
    });
    EXPECT_EQ(ShowFileDialog(open), "");  // cancelled

    FileDialogRequest save = open;
    save.mode = FileDialogRequest::SaveAs;
    save.mustExist = false;
    save.confirmOverwrite = true;
    save.defaultExt = "*.dal";
    SetModalRunner([&](QDialog& d) {
        auto& f = dynamic_cast<QFileDialog&>(d);
        EXPECT_EQ(f.fileMode(), QFileDialog::AnyFile);
        // The default extension "*.dal" becomes the bare suffix "dal".
        EXPECT_EQ(f.defaultSuffix(), "dal");
        EXPECT_FALSE(f.testOption(QFileDialog::DontConfirmOverwrite));
        f.selectFile(dir.filePath("p/new.dal"));
        return QDialog::Accepted;
    });
    EXPECT_EQ(ShowFileDialog(save), dir.filePath("p/new.dal"));

    // A start folder that does not exist (a stored project folder that was removed since):
    // the nearest folder above it, and no file name proposed.
    save.initDir = QDir::toNativeSeparators(dir.filePath("p/Projects/more"));
    SetModalRunner([&](QDialog& d) {
        auto& f = dynamic_cast<QFileDialog&>(d);
        EXPECT_EQ(f.directory().absolutePath(), QDir(dir.filePath("p")).absolutePath());
        EXPECT_EQ(f.selectedFiles().value(0), QDir(dir.filePath("p")).absolutePath());
        return QDialog::Rejected;
    });
    EXPECT_EQ(ShowFileDialog(save), "");
}

TEST_F(Gui, InterfaceChoiceTakesTheSimulatedLineAndCancelKeepsThePreviousChoice) {
    auto w = start(kEnglish);
    // EDI starts as "1", so a change to the simulated line's GUID shows that OK took the choice.
    ASSERT_EQ(EDI, "1");
    int dialogs = 0;
    SetModalRunner([&](QDialog& d) {
        auto& c = dynamic_cast<ConnectionDialog&>(d);
        EXPECT_EQ(c.windowTitle(), "select bus interface");
        EXPECT_EQ(c.ListInterfaces->count(), 1);
        EXPECT_EQ(c.ListInterfaces->item(0)->text(), "Simulated KNX line (DALI gateway)");
        if (++dialogs == 1) {
            // The first dialog shows the simulated line's offered parameters and takes edited
            // ones; the second dialog shows those edited ones and is cancelled.
            EXPECT_EQ(c.TextParameter->text(), "address=1.1.1;model=517104;ballasts=5;seed=7;polls=3");
            c.TextParameter->setText("address=1.1.7;ballasts=3");
            c.COMOK->click();
        } else {
            EXPECT_EQ(c.TextParameter->text(), "address=1.1.7;ballasts=3");  // the parameters in use
            c.TextParameter->setText("address=2.2.2");
            c.COMAbbruch->click();
        }
        return c.result();
    });
    const std::string simulatedLine = "{6D1C4A3E-52B7-4F0D-9A8E-3C7B15D2E940}";
    w->mnuSchnittstelle->trigger();
    EXPECT_EQ(EDI, simulatedLine);
    EXPECT_EQ(EDIPara, "address=1.1.7;ballasts=3");

    // Cancelled: the interface chosen before stays.
    w->mnuSchnittstelle->trigger();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(EDI, simulatedLine);
    EXPECT_EQ(EDIPara, "address=1.1.7;ballasts=3");

    // The driver's dialog fails: reported with the error convention, the choice stays.
    busdriver::simulatedLine().failCall(1, busdriver::statusFailed, "SelectConnection");
    w->mnuSchnittstelle->trigger();
    busdriver::simulatedLine().clearFaults();
    EXPECT_EQ(dialogs, 2);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Please contact manufacturer: error code  " + std::to_string(busdriver::statusFailed));
    EXPECT_EQ(EDIPara, "address=1.1.7;ballasts=3");

    // The choice is written to the settings only when the window closes.
    EXPECT_TRUE(w->close());  // stored with the settings at the end of the run
    EXPECT_EQ(stored("EDI"), simulatedLine);
    EXPECT_EQ(stored("EDIPara"), "address=1.1.7;ballasts=3");
}

// A reported error keeps its message and also goes to the error log with its number, source and
// description (the project's interface error has its number only); so does the message of a failed
// gateway command, with its code and its text as shown. The log is silent until its category's info
// level is enabled.
TEST_F(Gui, ReportedErrorsAndGatewayFailuresAreLoggedWhenTheLogIsEnabled) {
    auto w = start(kEnglish);
    const QString cut = dir.filePath("cut.dal");
    writeProject(cut, "517104", "11", 6);
    ASSERT_TRUE(QFile(cut).resize(QFile(cut).size() / 2));
    const struct {
        const char* what;
        std::function<void()> report;
        std::string message;
        std::string logged;
    } cases[] = {
        {"the driver's dialog fails",
         [&] {
             busdriver::simulatedLine().failCall(1, busdriver::statusFailed, "SelectConnection");
             w->mnuSchnittstelle->trigger();
             busdriver::simulatedLine().clearFaults();
         },
         "Please contact manufacturer: error code  -2147467259",
         "error -2147467259, source \"Corshim.CWrapConnectionManager\": The bus interface could not be chosen"},
        {"a file cut short is opened",
         [&] {
             files = {cut};
             w->mnuGeraetLaden->trigger();
         },
         "Please contact manufacturer: error code Interface 62", "error 62, source \"\": "},
        {"the gateway does not answer at the project's address",
         [&] {
             // On the simulated line no gateway answers at 1.1.5, so the transfer ends in
             // LoadErrorEvent with code 2 and its text.
             EditHeader(w->mDali(), [](corlink::TypHeader& h) { h.phyAdr = 0x1105; });  // 1.1.5
             w->mDali().StartDownUpLoad(corlink::pdDownLoad, EDI, EDIPara);
         },
         "Connection was not possible. Please check the interface!",
         "error 2, source \"LoadErrorEvent\": Connection was not possible. Please check the interface!"},
    };
    ErrorLines log;
    QStringList& lines = log.lines;
    for (const auto& c : cases) {
        // Each case runs twice: the message is the same both times, while log lines appear only
        // when the category is enabled; the empty rule string switches it off again.
        for (const bool enabled : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (enabled ? ", log enabled" : ""));
            QLoggingCategory::setFilterRules(enabled ? "corvane.errors.info=true" : "");
            shown.clear();
            lines.clear();
            c.report();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, c.message);
            EXPECT_EQ(shown[0].style, kOkExclamation);
            EXPECT_EQ(shown[0].title, "advice");
            EXPECT_EQ(lines.join('\n').toStdString(), enabled ? c.logged : "");
        }
    }
}

TEST_F(Gui, InterfaceParametersTheSimulatedLineCannotTakeAreRefusedAndTheDialogStaysOpen) {
    auto w = start(kEnglish);
    // A refused value names its key and the allowed range in brackets; an unknown key such as
    // speed is named alone.
    const std::string refused = "Please enter values within correct range. ";
    const std::string offered = "address=1.1.1;model=517104;ballasts=5;seed=7;polls=3";
    const struct {
        std::string parameters;
        std::string message;  // "": taken
    } cases[] = {
        {"ballasts=99", refused + "(ballasts: 0-64)"},
        {"polls=abc", refused + "(polls: 0-10000)"},
        {"address=0", refused + "(address: 0.0.1-15.15.255)"},
        {"ballasts=3;speed=2", refused + "(speed)"},
        {offered, ""},
        {"1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        shown.clear();
        // Both values are reset to "1" before each case, so "1|1" afterwards shows nothing was
        // taken.
        EDI = EDIPara = "1";
        SetModalRunner([&](QDialog& d) {
            auto& dialog = dynamic_cast<ConnectionDialog&>(d);
            // The dialog is shown, so that isVisible tells whether OK closed it; a dialog that is
            // still open is closed with Cancel.
            dialog.show();
            dialog.TextParameter->setText(QString::fromStdString(c.parameters));
            dialog.COMOK->click();
            EXPECT_EQ(dialog.isVisible(), !c.message.empty());
            if (dialog.isVisible()) dialog.COMAbbruch->click();
            return dialog.result();
        });
        w->mnuSchnittstelle->trigger();
        if (c.message.empty()) {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(EDI, busdriver::kSimulatedLineGuid);
            EXPECT_EQ(EDIPara, c.parameters);
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].style, kOkExclamation);
            EXPECT_EQ(shown[0].text, c.message);
            EXPECT_EQ(shown[0].title, "advice");
            EXPECT_EQ(EDI + "|" + EDIPara, "1|1");  // nothing taken
        }
    }

    // A double click on the interface checks as OK does; another interface's parameters are not
    // the simulated line's to check.
    ConnectionDialog dialog({{busdriver::kSimulatedLineName, busdriver::kSimulatedLineGuid, offered},
                             {"Other interface", "{0826FFAB-FF34-11D3-B34B-009027434FFA}", "ballasts=99"}});
    shown.clear();
    dialog.TextParameter->setText("ballasts=99");
    // A double click on the simulated line checks the parameters as OK does: out of range, refused
    // with one message, the dialog not accepted.
    emit dialog.ListInterfaces->itemDoubleClicked(dialog.ListInterfaces->item(0));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(shown.size(), 1u);
    // Choosing the other interface shows its own parameters, which OK accepts without a check and
    // without a message.
    dialog.ListInterfaces->setCurrentRow(1);
    EXPECT_EQ(dialog.TextParameter->text(), "ballasts=99");
    dialog.COMOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(Gui, MenuStatesAndTheOpenersOfOtherDialogs) {
    auto w = start(kEnglish);
    // The three menus, each followed by its items, with their caption ids; "off": switched off.
    const struct {
        const char* name;
        int caption;
        const char* state;
    } menu[] = {{"mnuMenue", 10, ""},
                {"mnuNeu", 11, ""},
                {"mnuGeraetLaden", 12, ""},
                {"mnuGeraetSpeichern", 13, ""},
                {"mnuGeraetSpeichernunter", 14, ""},
                {"mnuDrucken", 15, "off"},
                {"mnuDruckenMehr", 16, "off"},
                {"mnuEnde", 17, ""},
                {"mnuEIB", 30, ""},
                {"mnuinZielGeraet", 31, ""},
                {"mnuausZielgeraet", 32, ""},
                {"mnuGeraeteStatus", 33, "off"},
                {"mnuExtras", 40, ""},
                {"mnuSchnittstelle", 41, ""},
                {"mnuVersion", 42, ""},
                {"mnuSprache", 43, ""},
                {"mnuGrpDarstellung", 44, "off"},
                {"mnuService", 45, "off"}};
    QStringList expected, shownMenu;
    // Each menu entry is written as name, caption text and "off" when it is switched off, the same
    // form that entry builds from the menu bar.
    for (const auto& m : menu) expected << QString("%1|%2|%3").arg(m.name, QText(m.caption), m.state);
    const auto entry = [](const QObject& o, const QString& text, bool on) {
        return o.objectName() + "|" + text + "|" + (on ? "" : "off");
    };
    for (QAction* bar : w->menuBar()->actions()) {
        shownMenu << entry(*bar->menu(), bar->text(), bar->isEnabled());
        for (QAction* a : bar->menu()->actions()) shownMenu << entry(*a, a->text(), a->isEnabled());
    }
    EXPECT_EQ(shownMenu, expected);
    // The download log: a check mark that the item toggles, read as the log flag.
    w->mnuService->setEnabled(true);
    w->mnuService->trigger();
    EXPECT_TRUE(w->LogFileFlag());
    w->mnuService->trigger();
    EXPECT_FALSE(w->LogFileFlag());

    // The toolbar: twelve entries, each button with its key and the text of its tooltip id.
    QStringList bar;
    for (QAction* b : w->Toolbar1->actions()) {
        // Separators count as "-", so the list has twelve entries, including the four separators.
        bar << (b->isSeparator() ? QString("-") : b->property("Key").toString() + " " + b->toolTip());
    }
    const auto button = [](const char* key, int tooltip) { return QString(key) + " " + QText(tooltip); };
    EXPECT_EQ(bar, (QStringList{"-", button("New", 50), button("Open", 51), button("Save", 52), button("SaveAs", 52),
                                "-", "-", button("Upload", 55), button("Download", 54), "-", button("Info", 745),
                                button("Ausgang", 746)}));
    const auto click = [&](const char* key) { w->Toolbar1->findChild<QAction*>(key)->trigger(); };

    QStringList opened;
    const QStringList forms = {"frmDownload", "frmUpload", "frmVersion", "frmSprache"};
    // Plain dialogs are registered under the four form names, and the runner records each one's
    // name, caption and tag instead of running it.
    for (const QString& f : forms) RegisterForm(f, [](MainWindowServices&) { return new QDialog; });
    SetModalRunner([&](QDialog& d) {
        opened << d.objectName() + "|" + d.windowTitle() + "|" + Tag(d);
        return 0;
    });
    w->mnuinZielGeraet->trigger();
    click("Download");
    w->mnuausZielgeraet->trigger();
    click("Upload");
    w->mnuVersion->trigger();
    click("Info");
    w->mnuSprache->trigger();
    // The download and upload dialogs get the tag "1"; the version and language dialogs get none.
    EXPECT_EQ(opened, (QStringList{"frmDownload|program device|1", "frmDownload|program device|1",
                                   "frmUpload|read device|1", "frmUpload|read device|1", "frmVersion|version|",
                                   "frmVersion|version|", "frmSprache|language selection|"}));
    // The plain dialogs are deleted and the registrations cleared.
    for (const QString& f : forms) {
        delete FindForm(f, *w);
        RegisterForm(f, {});
    }
    // "Ausgang" runs the shutdown with its save question.
    w->mDali().letDaliGruppeName(0, "x");
    answers = {msgCancel};
    click("Ausgang");
    EXPECT_TRUE(w->HasProject());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].style, kYesNoCancelInformation);
}
