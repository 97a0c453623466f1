// The sound manager cSnd with its three channels (cSndChannel), and cSndInstance, the base of one
// sound playing in a channel.
#pragma once

#include <list>
#include <atomic>
#include <vector>

#include "core/Types.h"
#include "core/cNameRegistry.h"
#include "core/cSharedPtr.h"
#include "core/cSingleton.h"
#include "sound/cSoundSource.h"

class cPropertySet;
class cSnd;
class cSndChannel;
class cSoundDevice;
class cSoundResource;
class cWin32Data;

// One sound playing in a channel; the sound device makes the implementation.
class cSndInstance {
public:
    enum State : u32 { kCreated = 0, kFadingIn = 1, kPlaying = 2, kFadingOut = 3, kPaused = 4, kStopped = 5 };
    static constexpr float kFadeTime = 1.5f;    // seconds of a fade-out
    static constexpr float kFadeInTime = 1.0f;  // seconds of a looping sound's fade-in

    // Takes a reference on sound (may be null) for the instance's life.
    explicit cSndInstance(cSndChannel* channel, cSoundResource* sound = nullptr);
    // Releases the sound's reference.
    virtual ~cSndInstance();
    cSndInstance(const cSndInstance&) = delete;
    cSndInstance& operator=(const cSndInstance&) = delete;

    // Gives the device buffer this volume (0 to 1) at once.
    virtual void applyVolume(float volume) = 0;
    // Feeds the device buffer (streaming thread, under the device lock).
    virtual void refill() = 0;
    // True only while playing (state 2, or paused from 2) and the device buffer plays.
    virtual bool isPlaying() = 0;
    // Starts from the beginning (a paused instance whose saved state is 1 or 2 is resumed instead):
    // looping sounds fade in (state 1, volume 0, fade timer kFadeInTime), others start at the
    // target volume (state 2).
    virtual void play() = 0;
    // State 5, end of data set, device buffer stopped.
    virtual void stop() = 0;
    // Saves the state and enters state 4 (from any other state).
    virtual void pause() = 0;
    // Returns to the saved state (only from state 4).
    virtual void resume() = 0;
    // Resets the cursor through the source.
    virtual void rewind();

    // A new target volume: stored, and applied when it differs from the current target (during a
    // fade the next fade step applies the faded value of the new target instead).
    void setVolume(float volume);
    // State 3 with the fade timer at the fade time (restarted when already fading out).
    void startFadeOut();
    // One step of the fades (main thread, once per channel update); dt is clamped to [0, 0.1].
    void fadeStep(float dt);

    cSoundResource* sound() const { return m_sound; }
    // The sound's decoded source, or null.
    cSoundSource* source() const;
    SoundCursor& cursor() { return m_cursor; }
    const SoundCursor& cursor() const { return m_cursor; }
    cSndChannel* channel() const { return m_channel; }
    u32 state() const { return m_state; }
    u32 savedState() const { return m_savedState; }
    float volume() const { return m_volume; }
    float fadeTimer() const { return m_fadeTimer; }
    float fadeTime() const { return m_fadeTime; }
    void setLoop(bool loop) { m_cursor.loop = loop ? 1 : 0; }

    u8 releaseFlag = 0;  // destroyed at the channel's next update
    u8 keepFlag = 0;     // not removed when its data has ended and it has stopped

protected:
    cSoundResource* m_sound;
    SoundCursor m_cursor;
    cSndChannel* m_channel;
    u32 m_state = kCreated;
    u32 m_savedState = kCreated;  // the state before a pause
    float m_volume = 1.0f;        // the target volume
    float m_fadeTimer = 0.0f;     // seconds
    float m_fadeTime = kFadeTime;
};

// A list of playing instances with one volume; the music channel plays one track at a time.
class cSndChannel {
public:
    explicit cSndChannel(bool singleTrack = false, cSnd* owner = nullptr)
        : m_singleTrack(singleTrack), m_owner(owner) {}
    // Destroys every instance in the list.
    ~cSndChannel();
    cSndChannel(const cSndChannel&) = delete;
    cSndChannel& operator=(const cSndChannel&) = delete;

    // Plays sound (nothing when null). On the music channel the newest track keeps playing when it
    // is that sound and fading in or playing; otherwise the new instance loops and the previous
    // newest fades out. Paused at once while the manager is disabled.
    void play(cSoundResource* sound, bool loop);
    // Makes and lists an instance at the channel volume without starting it; null when the sound
    // has no source or there is no valid device.
    cSndInstance* createInstance(cSoundResource* sound);
    // Stops every instance of sound at once.
    void stop(cSoundResource* sound);
    // Fades every instance of sound out.
    void fadeOut(cSoundResource* sound);
    // Music: everything fades out; the other channels stop everything at once.
    void stopAll();
    // Whether any listed instance plays sound, whatever its state.
    bool isPlaying(cSoundResource* sound) const;

    void getVolume(float& out) const { out = m_volume; }
    // Stores volume and makes it the target of every instance in the list.
    void setVolume(float volume);

    // The fade steps, then the removal of released instances and of those that have ended (deleted
    // after the device lock is let go: each lets go of its sound).
    void update(float dt);
    // Refills every instance in states 0 to 3 (streaming thread, under the device lock).
    void refill();

    bool isSingleTrack() const { return m_singleTrack; }
    // Owned instances, newest last. Insertion and removal happen on the main thread only.
    std::list<cSndInstance*>& instances() { return m_instances; }

    // Every instance paused (on false) or resumed (on true).
    void pauseAll();
    void resumeAll();
    // Destroys every instance.
    void destroyAll();

private:
    cSoundDevice* device() const;
    bool managerEnabled() const;
    // A new instance and its buffer, made outside the device lock: the instance takes a reference
    // to its sound under the resource manager's lock, which is never taken inside the device lock
    // (a script's own lines, run as the script loads under the resource manager's lock, stop sounds).
    // Null when the sound has no source or there is no valid device.
    cSndInstance* makeInstance(cSoundResource* sound);
    // Lists a new instance at the channel volume; under the device lock.
    void addInstance(cSndInstance* instance);

    std::list<cSndInstance*> m_instances;
    bool m_singleTrack;
    float m_volume = 0.7f;
    cSnd* m_owner;
};

class cSnd : public cSingleton<cSnd> {
public:
    // A manager on the program's window object and the sound device.
    cSnd();
    // A manager on the sound device that follows the activation of window (which must outlive it).
    explicit cSnd(cWin32Data& window);
    // The same on the given device, which the manager owns (null: no device, everything silent).
    cSnd(cWin32Data& window, cSoundDevice* device);
    // Removes the activation listener, stops the streaming thread, destroys the speech, music and
    // sound channels' instances, then the device.
    ~cSnd() override;

    const char* className() const override { return "cSnd"; }
    // Starts the sound device's streaming thread.
    void init() override;

    // When enabled: the channel updates of music, sound and speech in that order.
    void update(float dt);
    // Stores the flag, then pauses (false) or resumes (true) every instance of the music, sound and
    // speech channels in that order. The window's activation listener.
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    // One step of the streaming thread: refillChannels, then a 200 ms sleep.
    void refillStreams();
    // When enabled, under the device lock: the refill of the music, sound and speech channels.
    void refillChannels();

    // The first source that a decoder factory makes of the window, trying them in order; each
    // refusal puts the window back where it was. Null when none accepts the data.
    cSoundSource* createDecoder(SoundDataWindow& window);

    cSndChannel& soundChannel() { return m_sound; }
    cSndChannel& musicChannel() { return m_music; }
    cSndChannel& speechChannel() { return m_speech; }
    cSoundDevice* device() const { return m_device; }

    // Registers the configuration's binders of "sound.volume", "speach.volume" and "music.volume"
    // (the sound, speech and music channels); binding one creates the manager.
    static void registerConfigKeys();

private:
    std::vector<SoundDecoderFactory> m_factories;
    cSoundDevice* m_device = nullptr;
    cSndChannel m_sound{false, this};
    cSndChannel m_music{true, this};
    cSndChannel m_speech{false, this};
    // Read by the streaming thread before it takes the device lock.
    std::atomic<bool> m_enabled{false};
    cWin32Data* m_window;
    cSharedPtr<cDelegate> m_activationListener;
};
