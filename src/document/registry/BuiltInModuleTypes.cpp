/*
 * Builds the descriptions of the built-in module types from one constant table. Each row becomes a
 * Module_Info whose number is the row's position, so the order of the table is part of the data.
 * BuiltInModuleTypes walks the rows from first to last and hands the finished objects to the
 * caller. The only state shared between calls is the constant table, so a caller may change its
 * objects without affecting a later call.
 */
#include "document/registry/BuiltInModuleTypes.h"

#include <iterator>

namespace {

// One line of the table, filled by position from a braced list, so reordering these fields means
// reordering the entries of every row. The type number is deliberately not a field: it follows
// from where the row stands, and the numbers in the comments beside the rows are only a reading
// aid that the compiler does not check.
struct BuiltInRow {
    // Not a unique key: "LED Indicator" stands in both row 45 and row 49, with different flags and
    // document classes. Code that has to tell types apart needs the number.
    const char* name;
    // Copied to the Module_Info unchanged; nothing here interprets or checks it.
    int flags;
    // Many types share one class, "CUG" being the commonest, so the class does not identify the
    // type either.
    const char* documentClass;
    // Rows that leave out the text ids get 0 for both. Only rows 0, 2, 50, 87 and 114 give them.
    int nameTextId = 0;
    // Both ids are plain ints, so swapping them in a row still compiles. In the rows that have
    // them, the group id comes last and is 0x8034 each time, while the name id differs from row to
    // row.
    int groupTextId = 0;
};

// The comment on each row names the engine unit that plays the type; the module families bind
// the units they have (ModuleRegistry::BindUnit).
const BuiltInRow rows[] = {
    /*   0 */ {"Oscillator", 0x100, "CUG", 0x8033, 0x8034},  // ug_oscillator2
    /*   1 */ {"Audio Out", 0x100, "CUG"},  // ug_wave_out
    /*   2 */ {"ADSR", 0x100, "CUG", 0x8035, 0x8034},  // ug_adsr
    /*   3 */ {"Container", 0x103, "CContainer"},  // ug_container
    /*   4 */ {"IO Mod", 0x106, "CUG"},  // ug_io_mod
    /*   5 */ {"Slider", 0x180, "Ctl_Slider"},  // ug_slider
    /*   6 */ {"Text Entry", 0x180, "Ctl_Text"},  // ug_text_entry
    /*   7 */ {"List Entry", 0x180, "Ctl_Combo"},  // ug_combobox
    /*   8 */ {"MIDI Player", 0x100, "CUG"},  // ug_midi_player
    /*   9 */ {"Midi to CV", 0x120, "CUG"},  // ug_midi_to_cv
    /*  10 */ {"SAMPLE Adder", 0x8, "CUG"},  // ug_oscillator2
    /*  11 */ {"Level Adj", 0x100, "CUG"},  // ug_multiplier
    /*  12 */ {"SV Filter", 0x100, "CUG"},  // ug_filter_sv
    /*  13 */ {"VCA", 0x100, "CUG"},  // ug_vca
    /*  14 */ {"Drum Trigger", 0x120, "CUG"},  // ug_drum_trigger
    /*  15 */ {"Patch Select", 0x100, "Ctl_PatchSel"},  // ug_patch_sel
    /*  16 */ {"MIDI In", 0x100, "CUG"},  // ug_midi_in
    /*  17 */ {"Delay", 0x100, "CUG"},  // ug_delay
    /*  18 */ {"MIDI Adder(obsolete)", 0x8, "CUG"},  // ug_adder_midi
    /*  19 */ {"Clipper", 0x100, "CUG"},  // ug_clipper
    /*  20 */ {"Monitor", 0x180, "Ctl_tty"},  // ug_monitor
    /*  21 */ {"Filter2 obsolete", 0x100, "CUG"},  // ug_filter_biquad
    /*  22 */ {"Thrasher", 0x100, "CUG"},  // UThrasher
    /*  23 */ {"Switch", 0x108, "CUG"},  // ug_obsolete
    /*  24 */ {"Switch2", 0x108, "CUG"},  // ug_obsolete
    /*  25 */ {"Filter obs", 0x108, "CUG"},  // ug_filter_biquad
    /*  26 */ {"Inverter", 0x100, "CUG"},  // ug_inverter
    /*  27 */ {"Sample Player obsolete", 0x128, "CUG"},  // ug_sample_player
    /*  28 */ {"Notesource", 0x8, "CUG"},  // ug_notesource
    /*  29 */ {"Audio In", 0x100, "CUG"},  // ug_wave_in
    /*  30 */ {"MIDI Out", 0x100, "CUG"},  // ug_midi_out
    /*  31 */ {"Controllers", 0x100, "CUG"},  // ug_midi_controllers
    /*  32 */ {"VoiceMonitor", 0x108, "CUG"},  // ug_voice_monitor
    /*  33 */ {"Button", 0x188, "Ctl_PushButton"},  // ug_obsolete
    /*  34 */ {"Z-Filter obsolete", 0x100, "CUG"},  // ug_switch
    /*  35 */ {"Panel Group", 0x80, "CPanelBox2"},  // no unit
    /*  36 */ {"X-Mix", 0x100, "CUG"},  // ug_cross_fade
    /*  37 */ {"Pan", 0x100, "CUG"},  // ug_pan
    /*  38 */ {"Switch (1->Many)", 0x100, "CSwitch"},  // ug_switch
    /*  39 */ {"Switch (Many->1)", 0x100, "CSwitch"},  // ug_switch2
    /*  40 */ {"VST Plugin", 0x108, "Ctl_VST_Plugin"},  // ug_vst_plugin
    /*  41 */ {"Peak Follower", 0x100, "CUG"},  // ug_peak_det
    /*  42 */ {"Line", 0x108, "CUG"},  // no unit
    /*  43 */ {"Group", 0x88, "CUG"},  // no unit
    /*  44 */ {"Step Sequencer", 0x180, "CStepSeq2"},  // ug_step_sequencer
    /*  45 */ {"LED Indicator", 0x8, "CLED"},  // ug_led
    /*  46 */ {"Drum Sequencer", 0x180, "CDrumSeq"},  // ug_step_sequencer
    /*  47 */ {"WaveShaper", 0x180, "Ctl_WaveShape"},  // ug_wave_shaper
    /*  48 */ {"Moog Filter", 0x100, "CUG"},  // ug_filter_biquad
    /*  49 */ {"LED Indicator", 0x180, "Ctl_LED"},  // ug_led
    /*  50 */ {"8 Stage Env", 0x100, "CUG", 0x8037, 0x8034},  // ug_8_stage
    /*  51 */ {"Rectifier", 0x100, "CUG"},  // ug_rectifier
    /*  52 */ {"AND Gate", 0x100, "CUG"},  // ug_logic_AND
    /*  53 */ {"OR Gate", 0x100, "CUG"},  // ug_logic_OR
    /*  54 */ {"XOR Gate", 0x100, "CUG"},  // ug_logic_XOR
    /*  55 */ {"NAND Gate", 0x100, "CUG"},  // ug_logic_NAND
    /*  56 */ {"NOT Gate", 0x100, "CUG"},  // ug_logic_not
    /*  57 */ {"NOR Gate", 0x100, "CUG"},  // ug_logic_NOR
    /*  58 */ {"1 Pole LP", 0x100, "CUG"},  // ug_filter_1pole
    /*  59 */ {"Freq Response Test", 0x100, "Ctl_FreqResp"},  // UFreqResp
    /*  60 */ {"Peak Meter", 0x180, "Ctl_PeakMeter"},  // ug_peak_meter
    /*  61 */ {"Ring Modulator", 0x100, "CUG"},  // ug_multiplier
    /*  62 */ {"Fixed Values", 0x100, "CUG"},  // ug_fixed_values
    /*  63 */ {"Scope", 0x180, "Ctl_Scope"},  // ug_scope
    /*  64 */ {"KeyBoard", 0x180, "Ctl_Keyboard2"},  // ug_midi_keyboard
    /*  65 */ {"Sample and Hold", 0x100, "CUG"},  // ug_sample_hold
    /*  66 */ {"Phaser", 0x100, "CUG"},  // ug_inverter
    /*  67 */ {"All Pass", 0x100, "CUG"},  // ug_filter_allpass
    /*  68 */ {"Freq Analyser", 0x180, "Ctl_FreqAn"},  // ug_freq_anal
    /*  69 */ {"UConverter_SB", 0x8, "CUG"},  // ug_inverter
    /*  70 */ {"UConverter_BS", 0x8, "CUG"},  // ug_inverter
    /*  71 */ {"Float Adder", 0x8, "CUG"},  // ug_adder
    /*  72 */ {"UConverter_SB_Midi", 0x8, "CUG"},  // ug_inverter
    /*  73 */ {"UConverter_BS_Midi", 0x8, "CUG"},  // ug_inverter
    /*  74 */ {"MIDI Adder2", 0x8, "CUG"},  // ug_adder_midi
    /*  75 */ {"Tester", 0x100, "CUG"},  // ug_inverter
    /*  76 */ {"WaveShaper2", 0x180, "Ctl_WaveShape2"},  // ug_wave_shaper
    /*  77 */ {"MIDI Monitor", 0x180, "Ctl_tty"},  // ug_midi_monitor
    /*  78 */ {"GenProg", 0x100, "Ctl_GenProg"},  // ug_genprog
    /*  79 */ {"GenProg Trigger", 0x100, "CUG"},  // ug_genprog_trigger
    /*  80 */ {"1 KHz Tone", 0x100, "CUG"},  // ug_test_tone
    /*  81 */ {"MIDI Recorder", 0x100, "CUG"},  // ug_midi_recorder
    /*  82 */ {"Binary Counter", 0x100, "CUG"},  // ug_logic_Bin_Count
    /*  83 */ {"Decade Counter", 0x100, "CUG"},  // ug_logic_decade
    /*  84 */ {"Trigger to MIDI", 0x100, "CUG"},  // ug_cv_midi
    /*  85 */ {"Shift Register", 0x100, "CUG"},  // ug_logic_shift
    /*  86 */ {"Soundfont Player", 0x1a0, "Ctl_SamplePlay2"},  // ug_sample_player2
    /*  87 */ {"Phase Dist Osc", 0x100, "CUG", 0x8036, 0x8034},  // ug_oscillator_pd
    /*  88 */ {"New Osc", 0x100, "CUG"},  // ug_oscillator2
    /*  89 */ {"Monostable", 0x100, "CUG"},  // ug_monostable
    /*  90 */ {"MIDI Automator", 0x500, "CMidiAutomator"},  // ug_midi_automator
    /*  91 */ {"MIDI Automator Output", 0x8, "CUG"},  // ug_midi_automator_out
    /*  92 */ {"MIDI Filter", 0x100, "CUG"},  // ug_midi_filter
    /*  93 */ {"Step Counter", 0x100, "CUG"},  // ug_logic_counter
    /*  94 */ {"VST Input", 0x8, "CUG"},  // ug_vst_in
    /*  95 */ {"VST Output", 0x8, "CUG"},  // ug_vst_out
    /*  96 */ {"Multistage Env", 0x180, "Ctl_Env_Edit"},  // ug_envelope_ms
    /*  97 */ {"Tabbed Box", 0x80, "CTabBox"},  // no unit
    /*  98 */ {"Comparator", 0x100, "CUG"},  // ug_comparator
    /*  99 */ {"Voltage To List", 0x100, "CUG"},  // ug_voltage_to_enum
    /* 100 */ {"Volt Meter", 0x180, "Ctl_VoltMeter"},  // ug_volt_meter
    /* 101 */ {"1 Pole HP", 0x100, "CUG"},  // ug_filter_1pole_hp
    /* 102 */ {"Sub Panel", 0x80, "CPortal"},  // no unit
    /* 103 */ {"Quantiser", 0x100, "CUG"},  // ug_quantiser
    /* 104 */ {"Denormal Cleaner", 0x100, "CUG"},  // ug_denormal_stop
    /* 105 */ {"Denormal Detector", 0x100, "CUG"},  // ug_denormal_detect
    /* 106 */ {"Multiply", 0x100, "CUG"},  // ug_math_mult
    /* 107 */ {"Divide", 0x100, "CUG"},  // ug_math_div
    /* 108 */ {"Subtract", 0x100, "CUG"},  // ug_math_sub
    /* 109 */ {"Parametric EQ", 0x100, "CUG"},  // ug_filter_eq_parametric
    /* 110 */ {"OS Command", 0x100, "CUG"},  // ug_system_command
    /* 111 */ {"Floor", 0x100, "CUG"},  // ug_math_floor
    /* 112 */ {"Ceil", 0x100, "CUG"},  // ug_math_ceil
    /* 113 */ {"Plugin", 0x100, "CPlugin"},  // ug_plugin
    /* 114 */ {"Soundfont Oscillator", 0x100, "Cosc_sf", 0x8039, 0x8034},  // ug_osc_sf
    /* 115 */ {"Sound Out", 0x100, "CUG"},  // ug_soundcard_out
    /* 116 */ {"Sound In", 0x100, "CUG"},  // ug_soundcard_in
    /* 117 */ {"Delay2", 0x100, "CUG"},  // ug_delay2
    /* 118 */ {"Voice Combiner", 0x100, "CUG"},  // ug_voice_combiner
    /* 119 */ {"Free Control", 0x80, "control_ob"},  // no unit
    /* 120 */ {"Control Group", 0x88, "control_group_ob"},  // no unit
    /* 121 */ {"Control Plugs", 0x100, "CControlPlugs"},  // ug_control_plugs
};
// Catches a row added or removed by accident, but not two rows swapped or one replaced by another.
// Adding a type means appending its row at the end and raising both the count and the range in the
// message. Inserting or deleting in the middle would renumber all later types: without row 18,
// "Clipper" would become 18 instead of 19. That is a reason to leave rows marked obsolete in their
// places.
static_assert(std::size(rows) == 122, "built-in types are numbered 0 to 121");

}  // namespace

// Each call makes a fresh set of objects that the caller owns. In the returned vector, index and
// number agree, so types[13] is "VCA" with number 13, until the caller reorders or removes
// entries.
std::vector<std::unique_ptr<Module_Info>> BuiltInModuleTypes() {
    std::vector<std::unique_ptr<Module_Info>> types;
    // The final size is known, so the vector allocates once and does not move its pointers while
    // it grows.
    types.reserve(std::size(rows));
    // The rows must be visited in table order, since the numbering below counts the types already
    // added.
    for (const BuiltInRow& row : rows) {
        // Members of Module_Info not assigned below keep whatever its default construction gives
        // them.
        auto type = std::make_unique<Module_Info>();
        // The row's strings are literals, which live as long as the program, so these pointers do
        // not dangle after the call.
        type->documentClass = row.documentClass;
        // Read before the push_back below, so the size equals the index this type is about to
        // take: 0 for the first row and 121 for the last. Moving this line after the push_back
        // would shift the numbers by one, besides using a pointer that has been moved from.
        type->number = static_cast<int>(types.size());
        type->flags = row.flags;
        // The ids are copied even when they are 0, and the literal name is set in every case, so a
        // type without a text id still has a name.
        type->nameTextId = row.nameTextId;
        type->groupTextId = row.groupTextId;
        type->name = row.name;
        // Leaves type empty, so all fields must be set before this point.
        types.push_back(std::move(type));
    }
    return types;
}
