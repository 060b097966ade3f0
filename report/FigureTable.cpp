/*
 * Pairs objects of the balance report with the dashboard labels whose captions they print, as a
 * constant table read through one accessor. prepareReport in report/PrintCommand.cpp walks the
 * rows in order: it finds the object in a fresh report by the row's first name, finds the label in
 * PrintInput::labels by the second, and copies the caption across. The third value decides the
 * colour: false lets a valid font colour of the label replace the template's, true leaves the
 * template's in place. Nothing is computed here, so moving a figure to another cell means editing
 * its row.
 */
#include "report/FigureTable.h"

namespace sorvane::report {

namespace {

// Some objects keep their design colour: the stock rows for motorcycle and bicycle entries
// and store sales, and the whole billing column with its percentages.
constexpr FigureSource kFigures[] = {
    {"Memo27", "Label3", false},    {"Memo222", "Label140", true},  {"Memo223", "Label142", true},
    {"Memo28", "Label5", false},    {"Memo29", "Label7", false},    {"Memo30", "Label6", false},
    {"Memo31", "Label11", false},   {"Memo226", "Label143", true},  {"Memo227", "Label144", true},
    {"Memo32", "Label10", false},   {"Memo33", "Label9", false},    {"Memo34", "Label8", false},
    {"Memo35", "Label15", false},   {"Memo36", "Label14", false},   {"Memo37", "Label13", false},
    {"Memo38", "Label12", false},   {"Memo39", "Label19", false},   {"Memo40", "Label18", false},
    {"Memo41", "Label17", false},   {"Memo181", "Label16", false},  {"Memo43", "Label22", false},
    {"Memo46", "Label21", false},   {"Memo45", "Label20", false},   {"Memo58", "Label29", false},
    {"Memo59", "Label28", false},   {"Memo60", "Label27", false},   {"Memo61", "Label26", false},
    {"Memo62", "Label25", false},   {"Memo63", "Label24", false},   {"Memo64", "Label23", false},
    {"L1", "Label30", false},       {"L2", "Label31", false},       {"L3", "Label32", false},
    {"L4", "Label33", false},       {"L5", "Label34", false},       {"L6", "Label35", false},
    {"L7", "Label36", false},       {"L8", "Label37", false},       {"L9", "Label38", false},
    {"L10", "Label39", false},      {"L11", "Label40", false},      {"L12", "Label41", false},
    {"L13", "Label42", false},      {"L14", "Label43", false},      {"L15", "Label44", false},
    {"L16", "Label45", false},      {"L17", "Label46", false},      {"L18", "Label47", false},
    {"L19", "Label48", false},      {"L20", "Label49", false},      {"L21", "Label51", false},
    {"L22", "Label50", false},      {"L27", "Label145", false},     {"L23", "Label55", false},
    {"L24", "Label54", false},      {"L25", "Label53", false},      {"L26", "Label52", false},
    {"Memo91", "Label58", false},   {"Memo92", "Label57", false},   {"Memo93", "Label56", false},
    {"R1", "Label80", false},       {"R2", "Label79", false},       {"R3", "Label78", false},
    {"R4", "Label77", false},       {"R5", "Label76", false},       {"R6", "Label75", false},
    {"R7", "Label74", false},       {"R8", "Label73", false},       {"R9", "Label72", false},
    {"R10", "Label71", false},      {"R11", "Label70", false},      {"R12", "Label69", false},
    {"R13", "Label68", false},      {"R14", "Label67", false},      {"R15", "Label66", false},
    {"R24", "Label146", false},     {"R16", "Label65", false},      {"R17", "Label64", false},
    {"R18", "Label63", false},      {"R19", "Label62", false},      {"R20", "Label61", false},
    {"R21", "Label60", false},      {"R22", "Label59", false},      {"C1", "Label82", false},
    {"C2", "Label81", false},       {"C3", "Label83", false},       {"C4", "Label84", false},
    {"P1", "Label99", false},       {"P2", "Label98", false},       {"P3", "Label97", false},
    {"P4", "Label96", false},       {"P5", "Label95", false},       {"P6", "Label94", false},
    {"P7", "Label93", false},       {"P16", "Label147", false},     {"P8", "Label92", false},
    {"P9", "Label91", false},       {"P10", "Label90", false},      {"P11", "Label89", false},
    {"P12", "Label88", false},      {"P13", "Label87", false},      {"P14", "Label86", false},
    {"P15", "Label85", false},      {"F1", "Label100", true},       {"PF1", "lf1", true},
    {"F2", "Label101", true},       {"PF2", "lf2", true},           {"F3", "Label102", true},
    {"PF3", "lf3", true},           {"F4", "Label103", true},       {"PF4", "lf4", true},
    {"F5", "Label104", true},       {"PF5", "lf5", true},           {"F6", "Label105", true},
    {"PF6", "lf6", true},           {"F7", "Label106", true},       {"F8", "Label107", true},
    {"F9", "Label139", true},       {"F10", "Label108", true},      {"PF7", "lf7", true},
    {"F11", "Label109", true},      {"PF8", "lf8", true},           {"F12", "Label110", true},
    {"PF9", "lf9", true},           {"F13", "Label111", true},      {"PF10", "lf10", true},
    {"F14", "Label112", true},      {"PF11", "lf11", true},         {"F15", "Label113", true},
    {"PF12", "lf12", true},         {"Memo155", "Label114", false}, {"Memo156", "Label148", false},
    {"Memo237", "Label149", false}, {"Memo238", "Label115", false}, {"S1", "Label116", false},
    {"PS1", "sa1", false},          {"S2", "Label117", false},      {"PS2", "sa2", false},
    {"S3", "Label118", false},      {"PS3", "sa3", false},          {"S4", "Label119", false},
    {"PS4", "sa4", false},          {"S5", "Label120", false},      {"PS5", "sa5", false},
    {"S6", "Label121", false},      {"PS6", "sa6", false},          {"S7", "Label122", false},
    {"S8", "Label123", false},      {"S9", "Label124", false},      {"PS7", "sa7", false},
    {"S10", "Label125", false},     {"S11", "Label126", false},     {"S12", "Label127", false},
    {"PS8", "sa8", false},          {"S13", "Label128", false},     {"S14", "Label129", false},
    {"PS9", "sa9", false},          {"S15", "Label130", false},     {"S16", "Label131", false},
    {"S17", "Label132", false},     {"S18", "Label133", false},     {"S19", "Label134", false},
    {"S20", "Label135", false},     {"S21", "Label136", false},     {"S22", "Label137", false},
    {"S23", "Label138", false},
};

} // namespace

// The two sides share no common numbering, so a pair has to be read from the table and can't be
// worked out: L20 takes Label49, but L21 takes Label51 and L22 takes Label50. The same goes for
// PF7, which stands after F10 and reads lf7. Label names are matched as exact text. One that
// PrintInput::labels doesn't hold raises no error in prepareReport; the object gets empty text and
// keeps its template colour, so a misspelt label shows up only as a blank cell.
std::span<const FigureSource> figureSources() {
    // The span points at the constant array itself, which lives as long as the program, so a
    // caller may keep it and no rows are copied. Its length is taken from the array, so adding a
    // row needs no count changed here. Row order would matter to prepareReport only if an object
    // were listed twice: the later row's text would then replace the earlier one. As an example of
    // the flag, Memo222 takes only the caption of Label140, while Memo27 can take the colour of
    // Label3 too.
    return kFigures;
}

} // namespace sorvane::report
