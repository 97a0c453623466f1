// cSoundResource: the "sound" resource (".wav" and ".ogg" files), owning the decoded source that
// streams from the resource's file or pack entry.
#pragma once

#include "app/cResource.h"
#include "sound/cSoundSource.h"

class cSoundResource : public cRegisteredResource<cSoundResource> {
public:
    cSoundResource(const NameId& name, cDataAccessor* accessor);
    ~cSoundResource() override;

    // Opens a window over the whole stored stream and asks the sound manager for a decoder; false
    // (logged) when the bytes cannot be opened or no decoder accepts them.
    bool load() override;
    // Gives the stream back and destroys the source.
    bool unload() override;
    const NameId& typeId() const override { return type(); }
    static const NameId& type();

    // The decoded source, or null while unloaded or when the data was refused.
    cSoundSource* source() const { return m_source; }

protected:
    cSoundSource* m_source = nullptr;  // a derived resource may hand its own source in
};
