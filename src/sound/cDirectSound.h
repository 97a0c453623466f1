// The sound device: cSoundDevice (what the sound manager talks to), cDirectSound with its streaming
// thread "cDirectSound8", and cDirectSoundBuffer, one ring buffer of the platform mixer per instance.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "core/Types.h"
#include "core/cThread.h"
#include "sound/cSnd.h"

class cSoundResource;

namespace platform {
class AudioMixer;
class AudioBuffer;
}  // namespace platform

// The abstract device of the sound manager.
class cSoundDevice {
public:
    cSoundDevice() = default;
    cSoundDevice(const cSoundDevice&) = delete;
    cSoundDevice& operator=(const cSoundDevice&) = delete;

    // False when no device could be opened: no instance is made and the game runs silent.
    virtual bool isValid() const = 0;
    virtual ~cSoundDevice() = default;
    // A new instance of sound for channel, in state 0, or null when the device cannot make its buffer.
    virtual cSndInstance* createBuffer(cSndChannel* channel, cSoundResource* sound) = 0;
    // The device lock (recursive on one thread).
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // Stops the streaming thread and waits until it has left its loop.
    virtual void stopThread() = 0;
    // Starts the streaming thread unless it runs.
    virtual void startThread() = 0;

    // The work of one wake-up of the streaming thread: the sound manager's refill pass over its
    // channels, taking the device lock itself. Set before startThread; without one the thread runs
    // the refill of the sound manager whose device this is.
    void setRefillPass(std::function<void()> pass) { m_refillPass = std::move(pass); }

protected:
    std::function<void()> m_refillPass;
};

// Holds the device lock for a scope.
class cSoundDeviceLock {
public:
    explicit cSoundDeviceLock(cSoundDevice& device) : m_device(device) { m_device.lock(); }
    ~cSoundDeviceLock() { m_device.unlock(); }
    cSoundDeviceLock(const cSoundDeviceLock&) = delete;
    cSoundDeviceLock& operator=(const cSoundDeviceLock&) = delete;

private:
    cSoundDevice& m_device;
};

// The device on the platform mixer. Its thread wakes every 200 ms and runs the refill pass (or,
// without one, the refill of the sound manager that owns it).
class cDirectSound : public cSoundDevice, public cThread {
public:
    // Sample rate of the primary output (16-bit stereo).
    static constexpr u32 kOutputRate = 44100;
    // The streaming thread's period.
    static constexpr u32 kRefillPeriodMs = 200;

    enum class Output {
        kDefault,    // the default playback device through SDL
        kMixerOnly,  // buffers are mixed only when mixer()->mix is called (no primary output)
        kNone        // as if no device existed: not valid
    };

    // Enters the thread list as "cDirectSound8", sets the process-wide device and opens the output.
    // Never throws: a failure is logged and leaves the device not valid ("cDirectSound::Intialize
    // failed").
    explicit cDirectSound(Output output = Output::kDefault);
    // Stops the thread, closes the output and clears the process-wide device.
    ~cDirectSound() override;

    // The process-wide device: the one constructed last, or null once that one is destroyed.
    static cDirectSound* instance();

    bool isValid() const override;
    cSndInstance* createBuffer(cSndChannel* channel, cSoundResource* sound) override;
    void lock() override;
    void unlock() override;
    void stopThread() override;
    void startThread() override;

    // True when the mixed sound reaches a playback device.
    bool hasPrimary() const { return m_primary; }
    // The mixer of the secondary buffers (null when the device is not valid).
    platform::AudioMixer* mixer() const { return m_mixer.get(); }

protected:
    bool step() override;

private:
    std::unique_ptr<platform::AudioMixer> m_mixer;
    bool m_primary = false;
    std::recursive_mutex m_lock;
};

// One instance's ring buffer in the mixer, streamed from the instance's sound source. At most three
// seconds long; a shorter sound fits whole and is played once or looped by the mixer itself.
class cDirectSoundBuffer : public cSndInstance {
public:
    // Makes the mixer buffer for sound's format; check hasBuffer() afterwards.
    cDirectSoundBuffer(cDirectSound& device, cSndChannel* channel, cSoundResource* sound);
    ~cDirectSoundBuffer() override;

    bool hasBuffer() const { return m_buffer != nullptr; }

    // Clamps volume to [0, 1], keeps it and gives the buffer (1 - v) * -4500 hundredths of a
    // decibel, or silence (-10000) below -4300.
    void applyVolume(float volume) override;
    // Writes the bytes played since the last refill with new data (silence after the end).
    void refill() override;
    bool isPlaying() override;
    void play() override;
    void stop() override;
    void pause() override;
    void resume() override;
    // Rewinds the source's cursor and stops the buffer; the next refill fills it whole.
    void rewind() override;

    // The mixer volume (hundredths of a decibel) of a volume in [0, 1].
    static i32 volumeToLevel(float volume);

    u32 bufferSize() const { return m_size; }
    u32 queuedBytes() const { return m_queued; }
    u32 lastPosition() const { return m_lastPosition; }
    float appliedVolume() const { return m_appliedVolume; }
    platform::AudioBuffer* buffer() const { return m_buffer; }

private:
    cDirectSound& m_device;
    platform::AudioBuffer* m_buffer = nullptr;  // owned by the mixer, destroyed by this instance
    u32 m_size = 0;
    u32 m_queued = 0;        // written and not yet played
    u32 m_lastPosition = 0;  // the play position seen at the previous refill
    float m_appliedVolume = 0.0f;
};
