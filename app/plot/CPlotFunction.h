#pragma once
// CPlotFunction: one plotted function z = f(x, y) and everything that turns its formula into a
// picture: the drawing surface over the plot area, the 3D space on it, the landscape mesh and
// the formula parser.
//
// - Setting Formula (after Initialise) or the limits rebuilds: parse, sample the grid, build and
//   centre the mesh, recreate the axes (which also undoes any earlier move or turn).
// - Parse and sampling trouble never reaches the caller: it is raised as the Error event, and
//   the rebuild goes on with a flat (or partly flat) mesh. Failures of the space or the surface
//   are not caught and reach the caller of Formula, SetRenderLimits or Render.
// - Draws with its own look (PlotLook): LineColour when the space is made, BackColour on every
//   Render, Notation on every rebuild, View on every rebuild (Holes, FitHeights, Ticks,
//   FitPicture, Camera, Colour, Box) and Render (HiddenLines, Smooth, Camera, Colour, Box, and
//   Ticks for the labels). It reads no program-wide state, so plots in different threads share
//   nothing.
// - Owns its axes (or its axis box) and the further strips that move with its mesh.
//
// Calling order: construct; SetLook; SetResX/SetResY; Initialise; CreateAxes; then any number
// of SetFormula, SetRenderLimits, SetResX/SetResY followed by SetFormula again, and Render.
// MakePlot does the first steps from one PlotSettings.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <calcwright/CParser.h>
#include <calcwright/EvaluationFailure.h>
#include <vellumkit/CDraw.h>
#include <vellumkit/CSpace.h>
#include <vellumkit/ViewTarget.h>

#include "plot/AxisBox.h"
#include "plot/CLandScape.h"
#include "plot/ColourBar.h"
#include "plot/HeightColours.h"
#include "plot/PaintersOrder.h"
#include "plot/PlotLines.h"
#include "plot/PlotSettings.h"
#include "plot/modPlot.h"
#include "plot/modTicks.h"

namespace quorvane {

class CPlotFunction {
public:
    CPlotFunction() = default;
    ~CPlotFunction();  // releases the parser, the space and the surface, in this order
    CPlotFunction(const CPlotFunction&) = delete;
    CPlotFunction& operator=(const CPlotFunction&) = delete;

    // Raised inside the call that rebuilt the plot, before the rebuild goes on. Sources:
    // "CPlotFunction::Parser::Parse" and "CPlotFunction::Parser::Execute"; descriptions start
    // with "Error in function: ".
    std::function<void(const std::string& Source, const std::string& Description)> Error;

    const std::string& Formula() const { return m_sFormula; }
    // Ignored completely until Initialise; afterwards stores the text and rebuilds.
    void SetFormula(const std::string& Formula);

    int32_t ResX() const { return m_lResX; }
    int32_t ResY() const { return m_lResY; }
    // Lower an odd value by one and clamp to 10..MaxRes() (9 -> 10, 31 -> 30, -3 -> 10, 41 -> 40). After
    // Initialise the grid is made afresh (the mesh leaves the space, heights are 0), even for
    // an unchanged value; nothing is rebuilt.
    void SetResX(int32_t Value);
    void SetResY(int32_t Value);

    // The highest resolution SetResX and SetResY keep: kDefaultMaxRes unless raised (the
    // renderer's finer meshes); a value below it is taken as kDefaultMaxRes. Applies to the
    // next SetResX and SetResY.
    int32_t MaxRes() const { return m_lMaxRes; }
    void SetMaxRes(int32_t Value);

    // The mesh's handle in m_Space, NULL_HANDLE before the first build. Note: after an empty
    // formula or a resolution change it still names the removed mesh. With View.Holes and failed
    // points it is the mesh's first piece (NULL_HANDLE when every cell has a failed corner).
    vellumkit::HANDLE hGrid() const { return m_hGrid; }
    // Every strip of the mesh in m_Space, hGrid first: more than one only where failed points
    // cut it; empty when no mesh is in the space.
    std::vector<vellumkit::HANDLE> MeshStrips() const;

    // What the plot looks like; the defaults until set. A new look is read from the next
    // rebuild and render on; its LineColour only when Initialise makes the space (the space's
    // own colour is set through m_Space).
    const PlotLook& Look() const { return m_Look; }
    void SetLook(const PlotLook& Look) { m_Look = Look; }

    // Makes the surface on Target, the space (wire colour Look().LineColour, view port
    // (-50, 50, 50, -50)), the landscape and the parser with the variables "x" and "y". The
    // axes of an earlier space are forgotten: the new one holds none.
    void Initialise(const vellumkit::ViewTarget& Target);

    // Removes the plot's three axes (x, y, z) if it created them, then adds them afresh,
    // untransformed, in that order. With View.Box the axis box's corners (for the grid and
    // heights as they are now) take the axes' place: each call removes the axes or the corners
    // it made before. Needs Initialise; space failures reach the caller.
    void CreateAxes();
    // The axis handles as the last CreateAxes left them.
    const AxisState& Axes() const { return m_Axes; }
    // The plot's further strips that move with the mesh (the mesh's pieces after the first
    // where failed points cut it, the scale's ticks), as the last rebuild set them; empty unless
    // a view option made some.
    const std::vector<vellumkit::HANDLE>& CompanionStrips() const { return m_Companions; }

    // Stores the limits as they are (no check of their order) and rebuilds. Needs Initialise.
    // With Look().View.FitPicture a rebuild that builds a mesh ends by fitting the view port to it
    // (FitPlotToPicture over the plot area's size); later moves and turns do not refit.
    void SetRenderLimits(double MinX, double MaxX, double MinY, double MaxY);

    // Clears the plot area with Look().BackColour, draws the space once a mesh has been built, shows
    // the result. Needs Initialise. With View.HiddenLines the space is drawn in the painter's
    // order (PaintersOrder over the plot area's size), the cells filled with BackColour.
    void Render();
    // The painter's order the last Render drew; empty when it drew no mesh that way.
    const PaintersPicture& HiddenLinePicture() const { return m_Painters; }

    // The size in pixels an export writes and a print places: the plot area's own size where its
    // surface draws at the screen's finer pixels. 0 x 0 (the default): the surface's size. Read by
    // the next rebuild (for a fitted view port) and by DrawAtPictureSize.
    void SetPictureSize(int32_t Width, int32_t Height);
    // The picture size, or the surface's while none is set (0 before Initialise).
    int32_t PictureWidth() const;
    int32_t PictureHeight() const;
    // Runs Draw, which renders, with the plot drawn at its picture size instead of the surface's:
    // the space projects onto that size (with View.FitPicture, while the view port is still the
    // one the last rebuild fitted, through the view port that a fit over the picture size gives),
    // and Render sizes the painter's order and the labels to it and leaves the window as it is.
    // Afterwards the space projects onto the surface through its own view port again, and the
    // painter's order and the labels are the window's once more. Just Draw where the picture is
    // the surface's and needs no other view port. Failures of Draw and of the space reach the
    // caller, with the plot put back.
    void DrawAtPictureSize(const std::function<void()>& Draw);

    // Binds the surface to Target again at its inner size (a new, blank buffer, for Render to
    // draw) and has the space project onto that size; the strips, the view port and the last
    // rebuild stay, nothing is refitted. Needs Initialise; failures of the surface and the space
    // reach the caller.
    void Resize(const vellumkit::ViewTarget& Target);

    // Colour by height (View.Colour): the mesh in the colours of its heights as sampled (so moves
    // and turns never recolour it), the axes, the scale and its labels in the line colour.
    // - Without HiddenLines each grid edge of the mesh is drawn once, in the entry of its ends'
    //   mean height, colour by colour from the lowest entry (HeightColours.h), one pen per entry
    //   made once per plot; the strips before the mesh's first slot are drawn before it, the
    //   others after.
    // - With HiddenLines each cell is filled in the entry of its corners' mean height and outlined
    //   in its EdgeShade, in the painter's order (the items of HiddenLinePicture carry the entries).
    // - With Ticks a colour bar (ColourBar.h) of the function's values stands at the right edge,
    //   drawn after the surface and the axes' labels, which keep off it; its labels follow the
    //   axes' in TickLabels.
    // The colouring of the mesh in the space: worked out by the rebuild (or the first Render that
    // asks for it after one); no Cells when there is none.
    const HeightColouring& MeshColouring() const { return m_Colouring; }
    // The colour bar the last Render drew; Empty when it drew none.
    const ColourBar& DrawnColourBar() const { return m_Bar; }
    // What colouring the last Render drew beyond the painter's order, for the vector encoders.
    DrawnColours ColoursDrawn() const;

    // The axis box (View.Box, read at every rebuild and Render; AxisBox.h).
    // - CreateAxes makes it in the axes' place: its eight corners, strips of one vertex each, take
    //   the axes' lowest slots (Axes().hBoxCorners) and move with the mesh; the three central
    //   axes are not made, and the rebuild makes no ticks on them.
    // - Render draws the box's back faces with their grid (BoxGridColour) and edges before the
    //   surface, and with View.Ticks the scale on the box's outline edges after it (PlaceBoxScale,
    //   the edges chosen afresh for the view of each Render): TickLabels are then the box's.
    // The box's scales as the last rebuild made them (their ticks' places and labels).
    const BoxScales& AxisBoxScales() const { return m_BoxScales; }
    // The box's lines the last Render drew; empty when it drew no box.
    const AxisBoxLines& BoxLinesDrawn() const { return m_BoxLines; }
    // The view of the box the last Render drew, and the edges its scale stood on.
    const BoxView& BoxViewDrawn() const { return m_BoxView; }
    const std::array<BoxEdge, 3>& BoxScaleEdges() const { return m_BoxEdges; }
    // The box's labels the last Render left out (PlaceBoxScale's rule); 0 without a box.
    int32_t SkippedLabels() const { return m_lSkippedLabels; }
    // The box's corners as the space holds them now; false, and nothing set, without a box.
    bool BoxCornersNow(BoxCorners& Corners, BoxPoints& Points) const;

    // The factor the last rebuild drew the heights with: with View.FitHeights the one that makes
    // the range of the heights (of the points that did not fail) span half of the grid's larger
    // side, else 1; also 1 for a flat surface. The heights themselves (Landscape) keep their
    // values, and so do the labels of the scale.
    double HeightScale() const { return m_Landscape ? m_Landscape->HeightScale() : 1; }

    // The scale on the axes that the last rebuild made with View.Ticks: one strip of two
    // vertices per tick, from its axis outward (x and y ticks at their grid positions, z ticks
    // at the drawn heights), each with its value and label. The strips move and turn with the
    // plot; Render draws each label beside its tick's end (PlaceLabel), and the axes' names
    // beyond the scale's positive ends, in the space's colour, leaving out a label that would
    // cover one drawn before it.
    struct AxisTick {
        vellumkit::HANDLE Strip;
        char Axis;  // 'x', 'y' or 'z', of the function
        double Value;
        std::string Text;
    };
    const std::vector<AxisTick>& Ticks() const { return m_Ticks; }
    // The labels the last Render drew, the axes' names first.
    const std::vector<PlacedLabel>& TickLabels() const { return m_Labels; }
    // Whether a mesh has been built, so that Render draws the space.
    bool Built() const { return m_bBuilt; }

    // Read by the main window (settings dialog, export, printing); not to be replaced.
    std::shared_ptr<vellumkit::CDraw> m_Drawing;
    std::shared_ptr<vellumkit::CSpace> m_Space;
    double m_dMinX = -5;
    double m_dMaxX = 5;
    double m_dMinY = -5;
    double m_dMaxY = 5;

    // The height grid and mesh builder, for inspection; null before Initialise.
    const CLandScape* Landscape() const { return m_Landscape.get(); }

    // The first grid point whose evaluation failed in the last rebuild: its column and row, its
    // x and y, and the parser's code. The parser gives 0 from there on, so every later point
    // of the sweep (column by column, y within x) is drawn at 0 - unless View.Holes: then the
    // formula is parsed again after each failed point, the sweep goes on, and the failed points
    // are marked in the landscape and left out of the mesh. Empty before the first rebuild,
    // after an empty formula, when the formula did not parse (nothing was evaluated) and when
    // every point was evaluated. Detail: which operation failed there with which operands, as
    // the parser tells it right after the failed evaluation (EF_None where it cannot).
    struct SampleFailure {
        int32_t Column;
        int32_t Row;
        double X;
        double Y;
        calcwright::ParseErrors Code;
        calcwright::EvaluationFailure Detail = {};
    };
    const std::optional<SampleFailure>& FirstFailedSample() const { return m_FirstFailedSample; }
    // The number of grid points whose evaluation failed in the last rebuild: 0 exactly when
    // FirstFailedSample is empty. Without View.Holes a failure sticks, so every point from the
    // first failed one to the end of the sweep counts.
    int32_t FailedSampleCount() const { return m_lFailedSamples; }

    // Message text for a parser code: "" for PE_NoError and unknown values.
    static std::string ParseErrorText(int32_t Code);

private:
    void Rebuild();
    calcwright::ParseErrors Parse();  // the formula in the look's Notation
    void SelectSmoothing();
    // The space's camera on or off as View.Camera says (at the space's default angles when it
    // turns on); an unchanged choice keeps the space's projection as it is.
    void SelectProjection();
    void RemoveTicks();
    void CreateTicks(bool AnyHeight, double LowHeight, double HighHeight);
    // The axes' labels, leaving out one that would cover one before it or a box of Reserved.
    void DrawLabels(const std::vector<PlacedLabel>& Reserved);
    // Works out m_Colouring for the mesh now in the space unless it is already; false when the
    // mesh has no strip to colour.
    bool PrepareColouring();
    void RenderColouredLines();
    void DrawColourBar(const std::vector<PlacedLabel>& Labels);
    void CreateBoxCorners();
    void RemoveBoxCorners();
    void MakeBoxScales(bool AnyHeight, double LowHeight, double HighHeight);
    void DrawBoxPanes();
    void DrawBoxScale(const std::vector<PlacedLabel>& Reserved);
    // The pens and brushes of the colour map's entries, each made on the surface when first needed.
    vellumkit::HANDLE MapPen(int32_t Index);
    void MakeCellObjects();
    void RecordPictureFit();
    // The size Render draws at: the picture's inside DrawAtPictureSize, else the surface's.
    int32_t DrawnWidth() const { return m_lDrawnWidth != 0 ? m_lDrawnWidth : m_Drawing->Width(); }
    int32_t DrawnHeight() const { return m_lDrawnHeight != 0 ? m_lDrawnHeight : m_Drawing->Height(); }
    void SampleGrid();
    void RecreateGrid();
    // Whether the mesh's vertices project both as built and moved by Centre, so that building
    // it in its place cannot fail where building and moving it would, or the other way round.
    bool CentringProjects(const vellumkit::POINT3D& Centre) const;
    void RaiseError(const char* Source, int32_t Code);

    PlotLook m_Look;
    AxisState m_Axes;
    std::vector<vellumkit::HANDLE> m_Companions;
    vellumkit::HANDLE m_hGrid = 0;  // NULL_HANDLE
    std::shared_ptr<calcwright::CParser> m_Parser;
    int32_t m_lResX = 10;
    int32_t m_lResY = 10;
    int32_t m_lMaxRes = kDefaultMaxRes;
    std::shared_ptr<CLandScape> m_Landscape;
    std::string m_sFormula;
    bool m_bBuilt = false;
    std::optional<SampleFailure> m_FirstFailedSample;
    int32_t m_lFailedSamples = 0;
    PaintersPicture m_Painters;
    std::vector<AxisTick> m_Ticks;
    struct AxisName {
        int32_t Axis;  // 0, 1, 2: the space's x, y and z axis
        double At;     // where along it, in world units
        std::string Text;
    };
    std::vector<AxisName> m_AxisNames;
    std::vector<PlacedLabel> m_Labels;
    vellumkit::HANDLE m_hBackBrush = -1;  // the painter's fill, made for m_lBrushColour; -1: none yet
    uint32_t m_lBrushColour = 0;
    vellumkit::hDC m_hSmoothContext = 0;  // the context last set to draw smooth lines; 0: none
    // SetPictureSize; 0: the surface's.
    int32_t m_lPictureWidth = 0;
    int32_t m_lPictureHeight = 0;
    // Inside DrawAtPictureSize, the picture's size; 0: the surface's.
    int32_t m_lDrawnWidth = 0;
    int32_t m_lDrawnHeight = 0;
    // The view ports the last fit gave over the surface and over the picture size, kept only when
    // the two sizes differ.
    struct PictureFit {
        vellumkit::RECT Surface;
        vellumkit::RECT Picture;
    };
    std::optional<PictureFit> m_PictureFit;
    HeightColouring m_Colouring;
    bool m_bColoured = false;      // whether m_Colouring was worked out for the mesh of the last rebuild
    bool m_bMeshColoured = false;  // whether the last Render drew the mesh's lines by m_Colouring
    ColourBar m_Bar;
    // Slots of m_Drawing's tables per map entry; -1: not made yet.
    std::array<vellumkit::HANDLE, kColourMapSize> m_hMapPens{};
    std::array<vellumkit::HANDLE, kColourMapSize> m_hEdgePens{};
    std::array<vellumkit::HANDLE, kColourMapSize> m_hFillBrushes{};
    BoxScales m_BoxScales;
    double m_dBoxLow = 0, m_dBoxHigh = 0;  // the box's extent along the space's y, as CreateBoxCorners made it
    AxisBoxLines m_BoxLines;
    BoxView m_BoxView;
    std::array<BoxEdge, 3> m_BoxEdges{};
    int32_t m_lSkippedLabels = 0;
    vellumkit::HANDLE m_hGridPen = -1;  // the box's grid pen, made for m_lGridColour; -1: none yet
    uint32_t m_lGridColour = 0;
};

// Makes Plot ready on Area as Settings say, in the order the program always used: the look, the
// highest resolution, ResX and ResY, Initialise, the axes, the view port, the limits (stored as
// they are, without a rebuild); then, unless Formula is empty, sets Formula (a rebuild, whose
// Error events go to Plot.Error, set before). Failures of the space and the surface reach the
// caller, with Plot as far as it got.
void MakePlot(CPlotFunction& Plot, const PlotSettings& Settings, const vellumkit::ViewTarget& Area,
              const std::string& Formula = std::string());

}  // namespace quorvane
