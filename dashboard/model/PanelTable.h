#pragma once
// The dashboard panel as data: its ten sections in six pictures, and its 145 figure rows with
// caption, indentation, label, record field, tag, emphasis, design colour, percentage label
// and field, the detail kind a click opens and the report objects that print the row.
// Pictures, labels, filling, links and the printed report are all built from these tables;
// the geometry below places them.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace sorvane {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    constexpr bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kTotalBlue{0, 120, 179};
inline constexpr Rgb kLightBlue{0, 128, 255};
inline constexpr Rgb kPercentPurple{128, 0, 128};
inline constexpr Rgb kBandGrey{240, 240, 240};
// A failed refresh's reason in the top bar, where the stamp stands: readable on its dark blue.
inline constexpr Rgb kFailureRed{255, 80, 80};

// Label tags: an ordinary figure coloured by its sign, and a total that keeps its colour.
inline constexpr int kTagFigure = 10;
inline constexpr int kTagTotal = 5;

enum Emphasis : unsigned { kPlain = 0, kBold = 1, kUnderlined = 2, kItalic = 4 };

enum PanelSectionId : int {
    kEstoque,
    kInadimplencia,
    kLotes,
    kOutros,
    kContasReceber,
    kMovimento,
    kContasPagar,
    kFaturamento,
    kSaldoGeral,
    kSaldos,
    kSectionCount
};

// One of the six pictures under the figure labels; one column of one or two sections.
struct PanelPicture {
    std::string_view name;        // "Image2" ...
    int left, top, width, height; // place in the scroll box, pixels
    int figureRight;              // right edge of the figure labels of this column
    int percentRight;             // right edge of its percentage labels (0: none)
};

struct PanelSection {
    PanelSectionId id;
    std::string_view title; // UTF-8, as shown in the heading bar
    int picture;            // index into panelPictures()
    Rgb heading;
};

struct PanelRow {
    PanelSectionId section;
    std::string_view caption;      // UTF-8, without indentation
    int indent;                    // levels of indentation of the caption
    std::string_view label;        // figure label name
    std::string_view field;        // balance record field shown
    int tag;                       // kTagFigure or kTagTotal
    unsigned emphasis;             // Emphasis flags of the figure (and of its caption when bold)
    Rgb colour;                    // design colour of the figure
    std::string_view percentLabel; // "" when the row has no percentage
    std::string_view percentField;
    std::string_view detailKind;          // "" when the figure is not a link
    std::string_view reportObject;        // the printed report's object that shows the figure
    std::string_view percentReportObject; // ... and the one of its percentage ("" when none)
    bool reportKeepsColour;               // the printed figure (and percentage) keep the template's colour

    bool linked() const { return !detailKind.empty(); }
    bool hasPercentage() const { return !percentLabel.empty(); }
    // "Total Geral" captions are drawn blue and bold.
    bool totalCaption() const { return caption == "Total Geral"; }
};

inline constexpr int kPanelRowCount = 145;
inline constexpr int kPercentageCount = 21;

std::span<const PanelPicture, 6> panelPictures();
std::span<const PanelSection, kSectionCount> panelSections();
std::span<const PanelRow, kPanelRowCount> panelRows();

// Index of the row whose figure label has this name; -1 when none.
int panelRowOfLabel(std::string_view label);

// A link whose figure, in simple mode, is the sum of one member over the rows of its detail:
// the figure's record field and that member. Links left out show another kind of value (a
// part of the rows, such as one manufacturer's entries), so their detail is not compared.
struct ReconciledLink {
    std::string_view field;
    std::string_view member;
};
std::span<const ReconciledLink> reconciledLinks();
// The member a linked figure's detail total must equal, or "" when the figure does not reconcile.
std::string_view reconciledMember(std::string_view field);

// ---- Geometry --------------------------------------------------------------------------
inline constexpr int kHeadingHeight = 22;
inline constexpr int kRowHeight = 18;
inline constexpr int kSectionGap = 8;      // between two sections of one picture
inline constexpr int kCaptionLeft = 5;     // caption inset from the picture's left edge
inline constexpr int kIndentStep = 10;     // per indentation level
inline constexpr int kContentWidth = 1150; // the scroll box's client, all five columns
inline constexpr int kContentHeight = 625;

// Top of a section's heading bar, in picture coordinates.
int sectionTop(PanelSectionId section);
// Top of a row's band, in picture coordinates, and in scroll box coordinates.
int rowTopInPicture(int row);
int rowTop(int row);
// Position of a row within its section (0 for the first row under the heading).
int rowPositionInSection(int row);

} // namespace sorvane
