// The viewer's case: the display model of one opened case. Over the library frame set it draws a
// corner image and an overlay text that the case's settings may carry (the case overlay group,
// class 501), labels at picked points of cut planes and iso surfaces, keeps the plots' current
// position marker at the drawn frame's state value and names a scalar legend after its result.
// GUI thread only.
#pragma once

#include "API/display/PZOFrameSet.h"

#include "API/core/PZOString.h"

#include <QString>

class PZColorLegend;
class PZDataFEMPart;
class PZDataFEMPartInfo;
class PZDataPartScalarResult;
class PZDataResultInfo;
class PZDrawContext;
class PZFrame;
class PZPart;
class PZPropertyGroup;
class PZPropertyGroupAPI;
class PZRGBImage;
class PZSelectItem;
class PZView;
struct PZVector;

// Where the corner image goes: (x0, y0, x1, y1) in pixels, y upwards.
struct LVCornerRect
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const LVCornerRect&) const = default;
};

class LVViewCase : public PZFrameSet
{
public:
    // The case overlay group and its properties.
    static constexpr int kOverlayClassType = 501;
    static constexpr int kCornerImageName = 50001;
    static constexpr int kCornerImagePosition = 50002;
    static constexpr int kCornerImageScaleX = 50003;
    static constexpr int kCornerImageScaleY = 50004;
    static constexpr int kOverlayText = 50005;
    static constexpr int kOverlayTextX = 50006;
    static constexpr int kOverlayTextY = 50007;

    LVViewCase();
    ~LVViewCase() override;

    static QString tr(const char* text);

    bool ApplyPropertyGroup(const PZPropertyGroup& group) override;
    void InitColorLegend(PZColorLegend* legend) override;
    bool DrawAfterFrame(PZDrawContext* context, PZView* view, int frameIndex) override;

    // Interpolated values at the picked point of a cut-plane or iso-surface part; each output is
    // FLT_MAX where undefined. False when the picked part is not found.
    bool featureItemValues(const PZSelectItem& item, float& scalar, PZVector& vector) const;

    // The text of the pick label of a feature item: one to three lines.
    PZString pickLabelText(const PZSelectItem& item, const PZString& numberFormat) const;

    // The corner image's rectangle for an image of that size in a viewport of W x H; false (and
    // nothing to draw) for a scale that is not finite or gives a negative or oversized image, and
    // for a position outside 0..3.
    static bool cornerImageRect(int position, int imageWidth, int imageHeight, float scaleX, float scaleY,
                                int viewportWidth, int viewportHeight, LVCornerRect& rect);
    // The overlay text's pixel position; false for a position that is not finite.
    static bool overlayTextPosition(float x, float y, int viewportWidth, int viewportHeight, float& px, float& py);
    // The reference value of the frame's state when it is a time; FLT_MAX otherwise.
    float frameStateTime(int frameIndex) const;

    // ---- information pages (LVViewCaseInfo.cpp) ----
    // HTML pages of picked items for the selection panel, in the rich-text subset of its
    // browser. Names read from files are escaped; numbers use the view manager's format in the
    // C locale. Cost: the node page with details is one pass over its part's connectivity, the
    // other pages are constant in the model's size.
    PZString selectionInfoHtml(int itemType, const PZSelectItem& item, bool showDetails) const;
    PZString nodeInfoHtml(const PZSelectItem& item, bool showDetails) const;
    PZString elementInfoHtml(const PZSelectItem& item, bool showDetails) const;
    PZString partInfoHtml(int partID, int femModelID, int frameIndex) const;
    PZString featurePartInfoHtml(const PZSelectItem& item) const;
    PZString pointInfoHtml(const PZSelectItem& item) const;
    PZString polygonInfoHtml(const PZSelectItem& item) const;
    PZString elementNodesHtml(const PZSelectItem& item, const PZPart& part, const PZDataFEMPart& femPart,
                              const PZDataPartScalarResult* data, const PZDataResultInfo* record) const;

    // The blocks the pages are made of.
    static QString htmlTitle(const QString& title, const QString& anchor);
    static QString htmlHeading(const QString& title, bool showDetailsLink);
    static QString htmlSubtitle(const QString& subtitle);
    static QString htmlTableStart();
    // The "Referenced Results" subtitle, its table and its header row.
    static QString htmlResultsStart();
    static QString htmlRow(const QString& label, const QString& value, const QString& anchor = QString(),
                           int columnSpan = 0);
    static QString htmlIntRow(const QString& label, int value);
    static QString htmlCountRow(const QString& label, int position, int total);
    static QString htmlVectorRow(const QString& label, const PZVector& vector);
    static QString htmlItemLink(const QString& kind, const QString& text, int number);
    static QString htmlElementImage(int elementType, int width);
    // Numbers in the view manager's format; undefined values are the caller's business.
    static QString formatScalar(float value);
    static QString formatScalarInterpolated(float value, bool interpolated);
    static QString formatVector(const PZVector& vector, bool interpolated);
    // The value through the first- and constant-degree terms of the result's fringe legend.
    float legendScaledValue(float value, const PZIntPair& resultID) const;
    // The record's name (and " - " secondary text), HTML-escaped; "N/A" without a record.
    QString resultName(int kind, const PZIntPair& resultID) const;
    // The same for the values of one frame: a result several states share names no state, so
    // the frame's state is named after it ("for" and the state's name) unless the name ends
    // with it already or the state has no name.
    QString resultName(int kind, const PZIntPair& resultID, const PZFrame* frame) const;

    const PZString& cornerImageName() const { return m_cornerImageName; }
    int cornerImagePosition() const { return m_cornerImagePosition; }
    float cornerImageScaleX() const { return m_cornerImageScaleX; }
    float cornerImageScaleY() const { return m_cornerImageScaleY; }
    const PZString& overlayText() const { return m_overlayText; }
    float overlayTextX() const { return m_overlayTextX; }
    float overlayTextY() const { return m_overlayTextY; }

    // The property groups the case was first shown with, kept (a counted reference) for the
    // views it is shown in later: a file changed on disk since cannot take them away. Null
    // until set.
    PZPropertyGroupAPI* caseProperties() const { return m_caseProperties; }
    void setCaseProperties(PZPropertyGroupAPI* groups);

private:
    const PZDataFEMPartInfo* partRecord(int geometryID, int partID) const;
    const PZDataResultInfo* resultRecord(int kind, int resultID) const;
    QString nodeResultsHtml(const PZSelectItem& item, const PZFrame& frame, const PZPart& part,
                            const PZDataFEMPart& femPart) const;
    QString nodeConnectivityHtml(const PZSelectItem& item, const PZFrame& frame, const PZPart& part,
                                 const PZDataFEMPart& femPart) const;
    QString surfacesHtml(const PZSelectItem& item, const PZDataFEMPart& femPart, const PZDataPartScalarResult* data,
                         const PZDataResultInfo* record) const;
    QString featureResultsHtml(const PZSelectItem& item, bool plainVectorRow) const;

    void drawPickLabels(PZDrawContext& context, const PZView& view, int frameIndex) const;
    void drawCornerImage(PZDrawContext& context) const;
    void drawOverlayText(PZDrawContext& context, const PZView& view) const;

    PZString m_cornerImageName;
    int m_cornerImagePosition = 0;
    float m_cornerImageScaleX = 0.0f;
    float m_cornerImageScaleY = 0.0f;
    PZString m_overlayText;
    float m_overlayTextX = 0.0f;
    float m_overlayTextY = 0.0f;
    PZPropertyGroupAPI* m_caseProperties = nullptr;
};
