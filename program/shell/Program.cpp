#include "Program.h"

#include "ConnectionDialog.h"
#include "ErrorLog.h"
#include "Icons.h"
#include "Messages.h"
#include "QtMessageBox.h"
#include "frmStart.h"
#include "gateway_state.h"

#include <QApplication>

namespace corvane {

void PrepareApplication() {
    QApplication::setApplicationName("Corvane");
    QApplication::setWindowIcon(ProgramIcon());
    InstallMessageBox();
    InstallErrorLog();
    InstallConnectionDialog();
    // The simulated gateway keeps what it takes in the user's state folder, as a gateway keeps it
    // through a restart of the tool; why a state could not be read, locked or written goes to the
    // error log.
    busdriver::simulatedLine().keepStateIn(busdriver::defaultStateFolder(),
                                           [](const automation::AutomationError& why) { LogError(ErrorOf(why)); });
}

frmStart* ShowSplash() {
    auto* splash = new frmStart;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    return splash;
}

int RunCorvane(int argc, char** argv) {
    QApplication app(argc, argv);
    PrepareApplication();
    ShowSplash();
    return QApplication::exec();
}

}  // namespace corvane
