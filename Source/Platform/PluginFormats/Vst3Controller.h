// The edit-controller side of the VST3 binary interface: parameters, the
// controller and the host's component handler, units and program lists, and
// the MIDI controller mapping.
#pragma once

#include "Platform/PluginFormats/Vst3Processing.h"

namespace Steinberg
{
// A forward declaration is enough, since createView only passes a pointer to it.
class IPlugView;
}

namespace Steinberg::Vst
{

// The root unit's parentUnitId is kNoParentUnitId, which ends the walk up the tree of units.
constexpr UnitID kRootUnitId = 0;
constexpr UnitID kNoParentUnitId = -1;
constexpr ProgramListID kNoProgramListId = -1;
// Given as the programIndex of notifyProgramListChange, it means the whole list has changed, not
// one program.
constexpr int32 kAllProgramInvalid = -1;

// Crosses the binary interface by layout, so field order and sizes are fixed: the id takes bytes 0
// to 3, the three 256-byte texts run from 4 to 772, stepCount follows at 772 and the double at
// 776, already a multiple of 8, so no padding appears.
struct ParameterInfo
{
    // Bits to be combined in flags; kCanAutomate | kIsList, for example, is 1 + 8 = 9. Bits 5 to
    // 14 have no name here.
    enum ParameterFlags : int32
    {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16
    };

    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // With stepCount 3 the four states lie at normalized 0, 1/3, 2/3 and 1.
    int32 stepCount; // 0: continuous, 1: on/off, n: n + 1 states
    // Normalized, so within 0 to 1, not in the plain units that normalizedParamToPlain answers.
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};

// What restartComponent asks the host to do again.
enum RestartFlags : int32
{
    // Several reasons can go in one call: kParamValuesChanged | kLatencyChanged is 4 + 8 = 12.
    kReloadComponent = 1 << 0,
    kIoChanged = 1 << 1,
    kParamValuesChanged = 1 << 2,
    kLatencyChanged = 1 << 3,
    kParamTitlesChanged = 1 << 4,
    kMidiCCAssignmentChanged = 1 << 5,
    kNoteExpressionChanged = 1 << 6,
    kIoTitlesChanged = 1 << 7,
    kPrefetchableSupportChanged = 1 << 8,
    kRoutingInfoChanged = 1 << 9
};

enum KnobModes : int32
{
    kCircularMode = 0,
    kRelativCircularMode = 1,
    kLinearMode = 2
};
using KnobMode = int32;

// The host's side of parameter editing. A user gesture is one beginEdit, any number of performEdit
// calls and one endEdit for the same id, which lets the host record the gesture as a unit.
class IComponentHandler : public FUnknown
{
public:
    virtual tresult PLUGIN_API beginEdit(ParamID id) = 0;
    virtual tresult PLUGIN_API performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult PLUGIN_API endEdit(ParamID id) = 0;
    virtual tresult PLUGIN_API restartComponent(int32 flags) = 0;

    static constexpr FUID iid{0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6};

protected:
    // Protected and not virtual: a virtual destructor would add entries to the virtual table and
    // break the binary interface. Deleting through the interface does not compile, so lifetime
    // goes through release.
    ~IComponentHandler() = default;
};

// Derives from FUnknown, not from IComponentHandler, so it is reached by queryInterface on the
// handler and may be absent.
class IComponentHandler2 : public FUnknown
{
public:
    virtual tresult PLUGIN_API setDirty(TBool state) = 0;
    virtual tresult PLUGIN_API requestOpenEditor(FIDString name = "editor") = 0;
    // Edits of several parameters between startGroupEdit and finishGroupEdit belong together; each
    // start needs its finish.
    virtual tresult PLUGIN_API startGroupEdit() = 0;
    virtual tresult PLUGIN_API finishGroupEdit() = 0;

    static constexpr FUID iid{0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC};

protected:
    ~IComponentHandler2() = default;
};

class IEditController : public IPluginBase
{
public:
    // The stream holds the processing component's state, not the controller's own, so that the
    // parameters shown can match it. The controller's own state goes through setState and
    // getState.
    virtual tresult PLUGIN_API setComponentState(IBStream* state) = 0;
    virtual tresult PLUGIN_API setState(IBStream* state) = 0;
    virtual tresult PLUGIN_API getState(IBStream* state) = 0;
    virtual int32 PLUGIN_API getParameterCount() = 0;
    // Takes a position from 0 to getParameterCount() - 1, whereas the calls below take the ParamID
    // found in info.id; the two need not be equal.
    virtual tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    // The String128 parameter is really a pointer, so sizeof gives 8 here; an implementation must
    // keep to 128 characters, NUL included.
    virtual tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    virtual tresult PLUGIN_API getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
    virtual ParamValue PLUGIN_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue PLUGIN_API getParamNormalized(ParamID id) = 0;
    // Brings the controller up to date with a value the host already knows; answering it with
    // performEdit would send the change round in a loop.
    virtual tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) = 0;
    // The caller receives the view with a reference it must release.
    virtual IPlugView* PLUGIN_API createView(FIDString name) = 0;

    // Hides IPluginBase::iid, so a query for the base identifier has to be tested separately, as
    // QueryListedInterfaces does.
    static constexpr FUID iid{0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E};

protected:
    ~IEditController() = default;
};

// The view type that createView is asked for.
namespace ViewType
{
constexpr const char8* kEditor = "editor";
}

class IEditController2 : public FUnknown
{
public:
    virtual tresult PLUGIN_API setKnobMode(KnobMode mode) = 0;
    // A nonzero onlyCheck asks whether help exists without opening it; openAboutBox works the same
    // way.
    virtual tresult PLUGIN_API openHelp(TBool onlyCheck) = 0;
    virtual tresult PLUGIN_API openAboutBox(TBool onlyCheck) = 0;

    static constexpr FUID iid{0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038};

protected:
    ~IEditController2() = default;
};

// Lets the host turn MIDI controllers into parameter changes: id is meaningful only when the
// answer is kResultTrue.
class IMidiMapping : public FUnknown
{
public:
    // channel 0..15; midiControllerNumber a control change or ControllerNumbers.
    virtual tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                           CtrlNumber midiControllerNumber, ParamID& id) = 0;

    static constexpr FUID iid{0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5};

protected:
    ~IMidiMapping() = default;
};

// Units and program lists ----------------------------------------------------------

struct UnitInfo
{
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    // kNoProgramListId when the unit has no programs.
    ProgramListID programListId;
};

struct ProgramListInfo
{
    ProgramListID id;
    String128 name;
    int32 programCount;
};

class IUnitHandler : public FUnknown
{
public:
    virtual tresult PLUGIN_API notifyUnitSelection(UnitID unitId) = 0;
    virtual tresult PLUGIN_API notifyProgramListChange(ProgramListID listId, int32 programIndex) = 0;

    static constexpr FUID iid{0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56};

protected:
    ~IUnitHandler() = default;
};

// The plug-in's side of units, with IUnitHandler as the host's. Units and lists are enumerated by
// index, then addressed by the id found in their info records.
class IUnitInfo : public FUnknown
{
public:
    virtual int32 PLUGIN_API getUnitCount() = 0;
    virtual tresult PLUGIN_API getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
    virtual int32 PLUGIN_API getProgramListCount() = 0;
    virtual tresult PLUGIN_API getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
    virtual tresult PLUGIN_API getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
    virtual tresult PLUGIN_API getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                              String128 attributeValue) = 0;
    virtual tresult PLUGIN_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
    virtual tresult PLUGIN_API getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                   String128 name) = 0;
    virtual UnitID PLUGIN_API getSelectedUnit() = 0;
    virtual tresult PLUGIN_API selectUnit(UnitID unitId) = 0;
    virtual tresult PLUGIN_API getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                            UnitID& unitId) = 0;
    // The first argument is a program list id when programIndex is 0 or more, and a unit id when
    // it is negative.
    virtual tresult PLUGIN_API setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;

    static constexpr FUID iid{0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1};

protected:
    ~IUnitInfo() = default;
};

// These stop the build if a changed type or field order would move what the other side of the
// interface reads.
static_assert(sizeof(ParameterInfo) == 792);
static_assert(offsetof(ParameterInfo, title) == 4);
static_assert(offsetof(ParameterInfo, stepCount) == 772);
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776);
static_assert(offsetof(ParameterInfo, flags) == 788);
static_assert(sizeof(UnitInfo) == 268);
static_assert(sizeof(ProgramListInfo) == 264);

} // namespace Steinberg::Vst
