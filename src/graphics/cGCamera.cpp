// cGCamera: derived matrices and frustum, the clip box's screen rectangle, pick rays and the
// camera's hand-over to the device.
#include "graphics/cGCamera.h"

#include <algorithm>

#include "graphics/cDirectGraphics.h"
#include "platform/PlatformGraphics.h"

namespace {

// Keeps a camera's projection, view and placement together with what follows from them. Each
// matrix setter changes its input and then calls recompute, which refreshes the product, its
// inverse, the frustum and the clip rectangle, so the getters need no lazy update. Nothing reaches
// the device until apply copies the matrices into the shared device state; a camera changed after
// that must be applied again.
cViewport currentViewport() {
    const DeviceViewport& v = cDirectGraphics::currentViewport();
    return cViewport{v.x, v.y, v.width, v.height, v.minZ, v.maxZ};
}

}  // namespace

cGCamera::cGCamera()
    : m_projection(cMatrix::identity),
      m_view(cMatrix::identity),
      m_world(cMatrix::identity),
      m_viewProjection(cMatrix::identity),
      m_inverseViewProjection(cMatrix::identity) {
    // Identity matrices are already their own product and inverse, so only the frustum has to be
    // derived here.
    m_frustum.extract(m_viewProjection);
}

void cGCamera::setPerspective(float fovY, float aspect, float zNear, float zFar) {
    m_projection = matrixPerspectiveFovLH(fovY, aspect, zNear, zFar);
    recompute();
}

void cGCamera::setOrthoOffCenter(float x, float y, float width, float height, float zNear, float zFar) {
    m_projection = matrixOrthoOffCenterLH(x, x + width, y, y + height, zNear, zFar);
    recompute();
}

void cGCamera::setTransform(const cMatrix& cameraWorld) {
    m_world = cameraWorld;
    // A placement that cannot be inverted is still kept in m_world, while the view falls back to
    // identity.
    if (!matrixInverse(m_view, cameraWorld)) m_view = cMatrix::identity;
    recompute();
}

void cGCamera::setView(const cMatrix& view) {
    m_view = view;
    if (!matrixInverse(m_world, view)) m_world = cMatrix::identity;
    recompute();
}

void cGCamera::recompute() {
    m_viewProjection = m_view * m_projection;
    // A singular product keeps the previous inverse.
    matrixInverse(m_inverseViewProjection, m_viewProjection);
    m_frustum.extract(m_viewProjection);
    // The clip rectangle depends on both matrices, so it is projected again; with clipping off
    // this returns early.
    setClipBox(m_clipEnabled, m_clipBox);
}

void cGCamera::setClipBox(bool enable, const cBox& box) {
    m_clipEnabled = enable;
    m_clipBox = box;
    if (!enable) return;
    const cMatrix m = m_view * m_projection;
    // The rectangle is fixed to the viewport current at this call; after a viewport change it
    // stays old until this runs again.
    const DeviceViewport& viewport = cDirectGraphics::currentViewport();
    float sx[2], sy[2];
    const cVec3 corners[2] = {box.min, box.max};
    for (int i = 0; i < 2; ++i) {
        const cVec4 p = vec3Transform(corners[i], m);
        // Maps clip space -1..1 to 0..1: x / w = -0.5 gives 0.25, which is pixel 200 in a viewport
        // 800 wide starting at 0.
        sx[i] = p.x / p.w * 0.5f + 0.5f;
        // Screen y runs downward, so the sign flips and the box's min corner can land below its
        // max; the min and max below restore the order.
        sy[i] = 0.5f - p.y / p.w * 0.5f;
    }
    const float x = static_cast<float>(viewport.x), y = static_cast<float>(viewport.y);
    const float width = static_cast<float>(viewport.width), height = static_cast<float>(viewport.height);
    m_screenClip.min.x = x + width * std::min(sx[0], sx[1]);
    m_screenClip.min.y = y + height * std::min(sy[0], sy[1]);
    m_screenClip.max.x = x + width * std::max(sx[0], sx[1]);
    m_screenClip.max.y = y + height * std::max(sy[0], sy[1]);
}

cRay cGCamera::pickRay(const cVec3& screenPoint) const {
    const cViewport viewport = currentViewport();
    const cVec3 nearPoint = vec3Unproject(screenPoint, viewport, m_projection, m_view, cMatrix::identity);
    const cVec3 farPoint = vec3Unproject(cVec3(screenPoint.x, screenPoint.y, 1.0f), viewport, m_projection, m_view,
                                         cMatrix::identity);
    // The unnormalised direction makes parameter 0 the near point and 1 the far point.
    return cRay{nearPoint, farPoint - nearPoint};
}

void cGCamera::apply() {
    cDirectGraphics::viewMatrix() = m_view;
    cDirectGraphics::projectionMatrix() = m_projection;
    cDirectGraphics::viewProjectionMatrix() = m_viewProjection;
    // Uses the world matrix of this moment; a later change to it needs a new product.
    cDirectGraphics::worldViewProjectionMatrix() = cDirectGraphics::worldMatrix() * m_viewProjection;
    platform::gfx::setTransform(platform::gfx::kTsView, m_view.data());
    platform::gfx::setTransform(platform::gfx::kTsProjection, m_projection.data());
    cDirectGraphics* device = cDirectGraphics::device();
    if (!device) return;
    const float box[6] = {m_screenClip.min.x, m_screenClip.min.y, m_screenClip.min.z,
                          m_screenClip.max.x, m_screenClip.max.y, m_screenClip.max.z};
    device->setScissor(m_clipEnabled, box);
    device->setCamera(this);
}
