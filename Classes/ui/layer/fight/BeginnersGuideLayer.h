// The beginner's guide: a modal popup over the first fight that shows in six pictures and lines what to do,
// and a Play button that closes it.
#pragma once

#include <string>
#include <vector>

#include "ui/layer/BaseLayer.h"

class DataPool;

// Told when the guide is closed (the fight scene).
class BeginnersGuideLayerDelegate {
public:
    // Play was pressed: the guide has been seen; the fight may start.
    virtual void onBeginnersGuideClosed() = 0;
    virtual ~BeginnersGuideLayerDelegate() = default;
};

class BeginnersGuideLayer : public BaseLayer {
public:
    static constexpr int kPictures = 6;             ///< one picture and one line each
    static constexpr unsigned kTextFirstLine = 111; ///< text-table id of the first line; the others follow
    static constexpr int kButtonZOrder = 300;

    // An autoreleased guide, or null.
    static BeginnersGuideLayer* create();
    bool init() override;

    // The guide's lines in picture order, from the text table; a missing text is an empty line.
    static std::vector<std::string> lines(const DataPool& pool);

    // Play: closes the guide once and tells the delegate.
    void playFun();
    bool isClosed() const { return m_bClosed; }

    BeginnersGuideLayerDelegate* m_pDelegate = nullptr; ///< the fight scene; not owned

private:
    bool m_bClosed = false; ///< Play has acted
};
