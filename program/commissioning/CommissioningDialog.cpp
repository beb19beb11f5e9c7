/*
 * Gateway dialogs share a base that runs gateway calls under a flag that holds off every way of
 * closing until the call returns. When the dialog ends, the base keeps what the user did and
 * rebuilds the project tree if that was asked for. RunDialog adds start and close buttons, a
 * progress bar and a timer; ConnectRun wires a start function to the button and a tick function to
 * the timer. BeginRun, ShowFailure and EndRun set which buttons can be pressed, and a start or
 * tick for which Trap returns false ends the run.
 */
#include "CommissioningDialog.h"

#include "FormTexts.h"
#include "MainWindowServices.h"
#include "Messages.h"
#include "ModDefinition.h"
#include "Seams.h"
#include "SmallDialogs.h"
#include "TransferSteps.h"
#include "corlink/clsOrvekDali.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace corvane {

GatewayDialog::GatewayDialog(const QString& name, MainWindowServices& main) : main_(main) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);  // a dialog unloads itself when it closes
}

corlink::clsOrvekDali& GatewayDialog::Project() const { return main_.mDali(); }

std::int16_t GatewayDialog::Call(const std::function<std::int16_t()>& call) {
    // The guard's destructor clears inCall_ even when the call throws, so a failing call cannot
    // leave the dialog unable to close.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(inCall_);
    return call();
}

void GatewayDialog::done(int result) {
    // A close that arrives while a gateway call is still running is dropped, so the user's work is
    // not kept halfway through.
    if (inCall_) return;
    // The close button, the close box and Escape all end here.
    Trap([this] { KeepWhatTheUserDid(); });
    // The tree is rebuilt only after KeepWhatTheUserDid, so it shows what was just kept.
    if (treeOutdated_) Trap([this] { RebuildProjectTree(); });
    QDialog::done(result);
}

void GatewayDialog::RebuildProjectTree() {
    // The flag is cleared before the rebuild, so a rebuild that fails is not tried again when the
    // dialog closes.
    treeOutdated_ = false;
    main_.CreateObjektDataTree();
}

void GatewayDialog::CloseAndRebuildProjectTree() {
    treeOutdated_ = true;
    close();
}

void GatewayDialog::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the dialog open; done makes the same check.
    if (inCall_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void GatewayDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activate_) return;
    // The activation is queued so that it runs after the show has finished, not inside the show
    // event.
    QMetaObject::invokeMethod(
        this, [activate = std::move(activate_)] { Trap(activate); }, Qt::QueuedConnection);
    // A moved-from std::function is in an unspecified state, so it is reset to make later shows do
    // nothing.
    activate_ = nullptr;
}

void GatewayDialog::ActivateWhenShown(std::function<void()> activate) { activate_ = std::move(activate); }

bool GatewayDialog::AddressValidOrUnload() {
    if (IsValidPhysicalAddress(Project().Header().phyAdr)) return true;
    ShowMessage(1, MessageText(MessageTexts.MsgNoPhysAddress, 910));
    // The caller must stop once this returns false, because the dialog is already closing.
    close();
    return false;
}

void GatewayDialog::ShowPropertyWriteFailed() {
    ReportFailure(885, objectName().toStdString(), MessageText(MessageTexts.MsgPropertyWriteFailed, 885));
}

QSlider* GatewayDialog::PercentSlider(QWidget* parent, const char* name) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setRange(0, 100);
    s->setSingleStep(10);
    s->setPageStep(10);
    s->setTickInterval(10);
    s->setTickPosition(QSlider::TicksBelow);
    return s;
}

RunDialog::RunDialog(const QString& name, MainWindowServices& main, int startTextId, int timerMs)
    : GatewayDialog(name, main) {
    ComUpLoad = CommandButton(this, "ComUpLoad", QString::number(startTextId));
    ComClose = CommandButton(this, "ComClose", "723");
    LabelInfo = new QLabel(this);
    LabelInfo->setObjectName("LabelInfo");
    LabelInfo->setFont(QFont("Arial", 9));
    LabelInfo->setWordWrap(true);
    ProgressNeuinstallation = new QProgressBar(this);
    ProgressNeuinstallation->setObjectName("ProgressNeuinstallation");
    // There are 24 progress steps; SetProgress holds every value inside this range.
    ProgressNeuinstallation->setRange(0, 24);
    ProgressNeuinstallation->setValue(0);
    TimerNeuinstallation = new FormTimer("TimerNeuinstallation", timerMs, this);

    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ComUpLoad);
    buttons->addStretch();
    buttons->addWidget(ComClose);
    layout->addLayout(buttons);
    layout->addWidget(ProgressNeuinstallation);
    lines_ = new QVBoxLayout;
    lines_->addWidget(LabelInfo);
    layout->addLayout(lines_);
    layout->addStretch();

    connect(ComClose, &QPushButton::clicked, this, [this] { close(); });
    resize(TwipsToPixels(5400), TwipsToPixels(2800));
}

void RunDialog::Form_Load() { SetFormTexts(*this); }

void RunDialog::BeginRun() {
    running_ = true;
    ComUpLoad->setEnabled(false);
    ComClose->setEnabled(false);
}

void RunDialog::ShowFailure() {
    // Only the close button is enabled again, while running_ stays set, so start stays refused
    // until EndRun.
    SetInfo(880);
    LogError({880, objectName().toStdString(), LabelInfo->text().toStdString()});
    ComClose->setEnabled(true);
}

void RunDialog::EndRun() {
    running_ = false;
    TimerNeuinstallation->setEnabled(false);
    ComUpLoad->setEnabled(true);
    ComClose->setEnabled(true);
}

void RunDialog::SetProgress(int value) {
    // For example, 30 shows as 24 and -1 shows as 0.
    ProgressNeuinstallation->setValue(
        std::clamp(value, ProgressNeuinstallation->minimum(), ProgressNeuinstallation->maximum()));
}

void RunDialog::SetInfo(int textId) { LabelInfo->setText(QText(textId)); }

void RunDialog::ConnectRun(const std::function<void()>& start, const std::function<void()>& tick) {
    connect(ComUpLoad, &QPushButton::clicked, this, [this, start] {
        // A second click while a run or a call is under way is ignored, so runs cannot overlap.
        if (running_ || InCall()) return;
        if (!Trap(start)) EndRun();
    });
    connect(TimerNeuinstallation, &FormTimer::tick, this, [this, tick] {
        // A tick that is still queued after EndRun disabled the timer is dropped here.
        if (!running_ || !TimerNeuinstallation->Enabled() || InCall()) return;
        if (!Trap(tick)) EndRun();
    });
}

}  // namespace corvane
