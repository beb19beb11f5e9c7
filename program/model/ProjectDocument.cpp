/*
 * Opens, starts and restamps the project held by the window, on top of the device model tables.
 * Open reads the file's bytes, picks the model from the header alone, then reads the whole file
 * into a scratch project seeded from the open one. Only after that read succeeds are the model
 * tables swapped in and the scratch project taken over, so a refused model or an unreadable file
 * leaves project and model as they were. FreshHeader and StartAfresh build a new header and resize
 * the project for the model it names.
 */
#include "ProjectDocument.h"

#include "DeviceSelection.h"
#include "GatewayModels.h"
#include "ModelTables.h"
#include "automation_error.h"
#include "corlink/ProjectFile.h"
#include "variant.h"

#include <type_traits>
#include <utility>

namespace corvane {

// The swap of model tables after a successful read must not throw, so it cannot leave the model
// half exchanged.
static_assert(std::is_nothrow_swappable_v<ModelTables>);

std::size_t ProjectDocument::MaxFileSize() { return corlink::MaxProjectFileSize(LargestModelLimits()); }

ProjectDocument::OpenResult ProjectDocument::Open(const std::string& name) {
    const std::size_t limit = MaxFileSize();
    const std::string bytes = corlink::ReadProjectFileBytes(name, limit);
    // A file longer than the largest model allows raises an overflow error instead of returning an
    // outcome.
    if (bytes.size() > limit) automation::raiseRuntime(automation::errOverflow, "Corvane");

    corlink::ByteStream header(bytes);
    const corlink::TypHeader h = corlink::clsOrvekDali::ReadProjektHeader(header);
    // Only the header's order number and version choose the model; nothing has been changed yet,
    // so a refusal simply returns.
    std::optional<ModelTables> model = ChooseDeviceDefinition(h.Bestellnummer, h.Version);
    if (!model) return {Outcome::ModelRefused};

    // What the file does not hold carries over from the open project, as when it is sized anew
    // and read in place.
    corlink::clsOrvekDali aside;
    // Starting from a copy of the open project keeps whatever the file does not hold.
    aside.CopyProjekt(project_);
    aside.IniInterface(model->MaxLimits, model->FunctionGroupList, model->PropertyObjectIds);
    try {
        aside.ReadProjektBytes(bytes, name);
    } catch (const automation::AutomationError& e) {
        // The automation error's number becomes the integer error code reported by the caller.
        return {Outcome::NotRead, automation::toInteger(static_cast<double>(e.number()))};
    }

    using std::swap;
    // Reached only after a successful read: the model tables are exchanged first, then the scratch
    // project replaces the open one.
    swap(Model, *model);
    project_.TakeProjekt(aside);
    return {Outcome::Opened};
}

corlink::TypHeader ProjectDocument::FreshHeader(const std::string& orderNo, const std::string& version) const {
    // Starts from the open header, so fields not reset here (such as the description) carry over.
    corlink::TypHeader h = project_.Header();
    h.Bestellnummer = orderNo;
    h.Version = version;
    h.DateiName.clear();
    h.phyAdr = 0;
    h.phyAdrString = "0.0.0";
    h.LetzterZugriff = 0;
    h.LetzterDownload = 0;
    h.LetzterUpload = 0;
    return h;
}

bool ProjectDocument::StartAfresh(const corlink::TypHeader& header, Sizing sizing) {
    // An unknown order number or version leaves the project untouched and returns false.
    if (!SelectDeviceDefinition(header.Bestellnummer, header.Version)) return false;
    if (sizing == Sizing::IniInterfaceStart) {
        project_.IniInterfaceStart(MaxLimits, FunctionGroupList, PropertyObjectIds);
    } else {
        project_.IniInterface(MaxLimits, FunctionGroupList, PropertyObjectIds);
    }
    project_.letHeader(header);
    // A project just started counts as unchanged, so closing it at once asks nothing.
    project_.ClearChangeFlag();
    return true;
}

}  // namespace corvane
