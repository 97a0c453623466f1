// cDefaultTextRender: the font table and the drawing of laid-out text.
#include "graphics/cDefaultTextRender.h"

#include <algorithm>

#include "app/cResource.h"
#include "core/cLog.h"
#include "graphics/cDirectGraphics.h"
#include "graphics/cDirectGraphicsShader.h"
#include "graphics/cDirectGraphicsTexture.h"
#include "graphics/cEffectResource.h"
#include "graphics/cEffectSet.h"
#include "graphics/cFontResource.h"
#include "graphics/cTextLayout.h"

namespace gfx = platform::gfx;

namespace {
// The shared quad pattern's 16-bit indices repeat after this many quads; longer runs of quads are
// drawn in parts, each from its own base vertex.
constexpr u32 kQuadsPerDraw = 16384;
}  // namespace

cDefaultTextRender::~cDefaultTextRender() { setEffectResource(nullptr); }

void cDefaultTextRender::addFont(int number, const NameId& name) {
    if (cFontResource* font = cFontResource::find(name)) m_fonts[number] = font;
}

cFontResource* cDefaultTextRender::getFont(int number) const {
    auto it = m_fonts.find(number);
    if (it != m_fonts.end()) return it->second;
    VLOG(kLogNotice, "Font (%i) wasn't found\n", number);
    return m_fonts.empty() ? nullptr : m_fonts.begin()->second;
}

void cDefaultTextRender::setEffectResource(cResource* effect) {
    if (effect) effect->addRef();
    if (m_effectResource && resourceManagerAlive()) m_effectResource->safeRelease();
    m_effectResource = effect;
}

void cDefaultTextRender::drawLayout(const cTextLayout& layout, const float color[4]) const {
    if (layout.triangleCount() == 0) return;
    cDirectGraphics* device = cDirectGraphics::device();
    cFontResource* font = layout.font();
    if (!device || !font) return;

    device->screenQuad().indices().bind();
    device->setTextureFilter((layout.flags() & cTextLayout::kPointFilter) ? gfx::kFilterPoint : gfx::kFilterLinear);

    // The effect path: an effect resource whose set has a shader that can draw (only "geffect"
    // resources have sets; text never takes one unless its owner sets it).
    cEffectSet* effects = nullptr;
    if (m_effectResource && m_effectResource->typeId() == cEffectResource::type())
        effects = static_cast<cEffectResource*>(m_effectResource)->effectSet();
    cDirectGraphicsShader* shader = effects ? effects->shaderForDraw() : nullptr;
    if (shader) {
        shader->setColor(color);
        shader->begin();
    } else {
        // The fixed-function path: the texture modulated by the colour as texture factor.
        gfx::setRenderState(gfx::kRsTextureFactor, cColor(color[0], color[1], color[2], color[3]).toArgb());
        gfx::setStageState(0, gfx::kTssColorArg2, gfx::kTaTFactor);
        gfx::setStageState(0, gfx::kTssAlphaArg2, gfx::kTaTFactor);
    }

    for (u32 i = 0; i < layout.pageCount(); ++i) {
        cVertexBuffer* page = layout.page(i);
        const u32 quads = page->count() / 4;
        if (quads == 0) continue;
        cDirectGraphicsTexture* texture = font->pageTexture(i);
        if (!texture) continue;
        page->bind();
        texture->bind(0);
        for (u32 first = 0; first < quads; first += kQuadsPerDraw) {
            const u32 n = std::min(kQuadsPerDraw, quads - first);
            // Outside an effect this is the device's own draw.
            cDirectGraphicsShader::drawIndexedPrimitive(gfx::kTriangleList, i32(first * 4), 0, n * 2);
        }
    }
    if (shader) shader->end();
    // The next draw without a texture of its own must not sample the font page.
    cDirectGraphicsTexture::unbind(0);
}
