// cMoviePlayer: subtitles, the skip control and the player's end state.
#include "scene/cMoviePlayer.h"

#include <algorithm>

#include "app/cDataResource.h"
#include "app/cTextManager.h"
#include "core/Values.h"
#include "core/cXmlDocument.h"
#include "scene/cCursor.h"
#include "scene/cMovieRenderNode.h"
#include "scene/cTextComponent.h"
#include "scene/cTextObject.h"

namespace {
const NameId& showAnimation() {
    static const NameId id("show");
    return id;
}
const NameId& startPlayEvent() {
    static const NameId id("onStartPlay");
    return id;
}
}  // namespace

const NameId& cMoviePlayer::key() {
    static const NameId k("movie_player");
    return k;
}

cMoviePlayer::cMoviePlayer(const NameId& name, cGameObject* parent) : cGameObject(name, parent) {
    m_node = new cMovieRenderNode(this);
    setRenderComponent(m_node);
    registerStringProperty(properties(), "video", this, nullptr, &cMoviePlayer::setVideoText);
    setEventHandler(startPlayEvent(), cSharedPtr<cDelegateBase>(makeDelegate(this, &cMoviePlayer::onStartPlay)));
    resetSkip();
}

cMoviePlayer::~cMoviePlayer() = default;

void cMoviePlayer::onLoaded() {
    cGameObject* text = findByMarker(NameId("subtitle"));
    m_subtitleText = text && text->typeId() == NameId("text") ? static_cast<cTextObject*>(text) : nullptr;
    // A "video" set by the scene description came before the subtitle object existed.
    loadSubtitles();
    bindSkip();
}

void cMoviePlayer::bindSkip() {
    if (findByMarker(NameId("skip"))) {
        setChildEventHandler(NameId("skip"), NameId("on_click"),
                             cSharedPtr<cDelegateBase>(makeDelegate(this, &cMoviePlayer::skip)));
    }
}

bool cMoviePlayer::failed() const { return m_node->failed(); }

void cMoviePlayer::playShow(bool andStop) {
    // "show" reaches the object's controllers and its descendants' (the skip control's reveal), but
    // not the movie node: a description that gives "show" a speed registers that name on the node
    // too, and playing it there would restart the movie under "show", so that "movie" no longer
    // plays and the game closes the movie as finished.
    const NameId& show = showAnimation();
    const bool outer = m_playingShow;
    m_playingShow = true;
    for (cAnimationController* c : animations().controllers()) {
        if (c != m_node) c->play(show);
    }
    for (cGameObject* child : children()) child->animations().play(show);
    if (andStop) {
        for (cAnimationController* c : animations().controllers()) {
            if (c != m_node && c->currentAnimation() == show) c->stop();
        }
        for (cGameObject* child : children()) child->animations().stop(show);
    }
    m_playingShow = outer;
}

void cMoviePlayer::resetSkip() {
    m_skipTimer = 0.0f;
    m_skipShown = false;
    playShow(true);
}

void cMoviePlayer::onStartPlay(cGameObject*) {
    // A start that the player's own "show" causes is not a new playback: resetting again would
    // play "show" again without end. (Its "show" no longer reaches the movie node, which tells of
    // the starts of the model's mesh animation; this keeps any other such report from looping.)
    if (m_playingShow) return;
    resetSkip();
    m_skipped = false;
}

void cMoviePlayer::skip(cGameObject*) {
    if (!m_skipShown) return;
    m_skipped = true;
    animations().stopAll();
}

void cMoviePlayer::setSubtitleText(const std::u16string& text) {
    if (m_subtitleText && m_subtitleText->text()) m_subtitleText->text()->setText(text);
}

void cMoviePlayer::setVideo(const std::string& name) {
    m_subtitles.clear();
    m_lastShown = -1;
    m_skipped = false;
    m_lastMovieTime = 0.0f;
    m_video = name;
    resetSkip();
    if (name.empty()) return;
    m_node->setMovie(NameId(name));
    loadSubtitles();
}

void cMoviePlayer::loadSubtitles() {
    m_subtitles.clear();
    m_lastShown = -1;
    if (!m_subtitleText || m_video.empty()) return;
    setSubtitleText(std::u16string());
    const std::string& name = m_video;
    cResourceHandle<cXmlResource> xml;
    xml.acquire(NameId(name + "_subtitle"));
    const cXmlDocument* doc = xml ? xml->document() : nullptr;
    if (!doc) return;
    const cTextManager* texts = cTextManager::instance();
    for (const cXmlNode* child = doc->root.firstChild; child; child = child->next) {
        Subtitle entry;
        entry.start = static_cast<float>(parseDouble(getXmlAttribute(child, NameId("start"), "0")));
        entry.end = static_cast<float>(parseDouble(getXmlAttribute(child, NameId("end"), "0")));
        const std::string title = getXmlAttribute(child, NameId("title"), "");
        if (!title.empty()) entry.text = texts->getText(NamePath(title));
        m_subtitles.push_back(std::move(entry));
    }
    xml.release();
}

void cMoviePlayer::update(float dt) {
    cGameObject::update(dt);
    if (!m_skipShown) {
        m_skipTimer += dt;
        if (m_skipTimer >= kSkipDelay) {
            m_skipShown = true;
            playShow(false);
            cCursor::instance()->setVisible(true);
            setMovieSkipText(cTextManager::instance()->getText(NamePath("skip")));
        }
    }
    if (!m_subtitleText) return;
    const float t = m_node->time();
    if (t > 0.0f) m_lastMovieTime = t;
    i32 current = -1;
    for (size_t i = 0; i < m_subtitles.size(); ++i) {
        if (m_subtitles[i].start <= t && t <= m_subtitles[i].end) {
            current = static_cast<i32>(i);
            break;
        }
    }
    if (current < 0) return;
    const Subtitle& entry = m_subtitles[size_t(current)];
    float alpha = 1.0f;
    if (t - entry.start <= kFadeTime) {
        alpha = std::clamp(2.0f * (t - entry.start), 0.0f, 1.0f);
    } else if (entry.end - t <= kFadeTime) {
        alpha = std::clamp(2.0f * (entry.end - t), 0.0f, 1.0f);
        if (alpha <= 0.0f && m_previousAlpha > 0.0f) setSubtitleText(std::u16string());
    }
    m_previousAlpha = alpha;
    if (current != m_lastShown) {
        setSubtitleText(entry.text);
        m_lastShown = current;
    }
    m_subtitleText->transform().setLocalColor(cColor(1.0f, 1.0f, 1.0f, alpha));
}
