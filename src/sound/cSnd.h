// The sound manager cSnd with its three channels (cSndChannel), and cSndInstance, the base of one
// sound playing in a channel.
#pragma once

#include <list>

#include "core/Types.h"
#include "core/cNameRegistry.h"
#include "core/cSharedPtr.h"
#include "core/cSingleton.h"

class cPropertySet;
class cSndChannel;
class cWin32Data;

// One sound playing in a channel; the sound device makes the implementation.
class cSndInstance {
public:
    enum State : u32 { kCreated = 0, kFadingIn = 1, kPlaying = 2, kFadingOut = 3, kPaused = 4, kStopped = 5 };

    explicit cSndInstance(cSndChannel* channel) : m_channel(channel) {}
    virtual ~cSndInstance() = default;
    cSndInstance(const cSndInstance&) = delete;
    cSndInstance& operator=(const cSndInstance&) = delete;

    // Gives the device buffer this volume (0 to 1) at once.
    virtual void applyVolume(float volume) = 0;
    // Feeds the device buffer (streaming thread, under the device lock).
    virtual void refill() = 0;
    // True only while playing (state 2, or paused from 2) and the device buffer plays.
    virtual bool isPlaying() = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    // Saves the state and enters state 4 (from any other state).
    virtual void pause() = 0;
    // Returns to the saved state.
    virtual void resume() = 0;

    // A new target volume: stored and applied when it differs from the current target.
    void setVolume(float volume);

    cSndChannel* channel() const { return m_channel; }
    u32 state() const { return m_state; }
    float volume() const { return m_volume; }

    u8 releaseFlag = 0;  // destroyed at the channel's next update
    u8 keepFlag = 0;     // not removed when its data has ended and it has stopped

protected:
    cSndChannel* m_channel;
    u32 m_state = kCreated;
    u32 m_savedState = kCreated;  // the state before a pause
    float m_volume = 1.0f;        // the target volume
    float m_fadeTimer = 0.0f;     // seconds
    float m_fadeTime = 1.5f;
};

// A list of playing instances with one volume; the music channel plays one track at a time.
class cSndChannel {
public:
    explicit cSndChannel(bool singleTrack = false) : m_singleTrack(singleTrack) {}
    // Destroys every instance in the list.
    ~cSndChannel();
    cSndChannel(const cSndChannel&) = delete;
    cSndChannel& operator=(const cSndChannel&) = delete;

    void getVolume(float& out) const { out = m_volume; }
    // Stores volume and makes it the target of every instance in the list.
    void setVolume(float volume);

    bool isSingleTrack() const { return m_singleTrack; }
    // Owned instances, newest last. Insertion and removal happen on the main thread only.
    std::list<cSndInstance*>& instances() { return m_instances; }

    // Every instance paused (on false) or resumed (on true).
    void pauseAll();
    void resumeAll();

private:
    std::list<cSndInstance*> m_instances;
    bool m_singleTrack;
    float m_volume = 0.7f;
};

class cSnd : public cSingleton<cSnd> {
public:
    // A manager on the program's window object.
    cSnd();
    // A manager that follows the activation of window (which must outlive it).
    explicit cSnd(cWin32Data& window);
    // Removes the activation listener, then destroys the speech, music and sound channels.
    ~cSnd() override;

    const char* className() const override { return "cSnd"; }
    // Starts the sound device's streaming thread, once there is a device.
    void init() override {}

    // Stores the flag, then pauses (false) or resumes (true) every instance of the music, sound and
    // speech channels in that order. The window's activation listener.
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    cSndChannel& soundChannel() { return m_sound; }
    cSndChannel& musicChannel() { return m_music; }
    cSndChannel& speechChannel() { return m_speech; }

    // Registers the configuration's binders of "sound.volume", "speach.volume" and "music.volume"
    // (the sound, speech and music channels); binding one creates the manager.
    static void registerConfigKeys();

private:
    cSndChannel m_sound;
    cSndChannel m_music{true};
    cSndChannel m_speech;
    bool m_enabled = false;
    cWin32Data* m_window;
    cSharedPtr<cDelegate> m_activationListener;
};
