// cMovieResource: the "ogv" resource, a movie file held as a cMovieStream; a movie with a
// soundtrack is also a sound resource whose source is the stream, so it plays on a sound channel.
#pragma once

#include <memory>

#include "sound/cMovieStream.h"
#include "sound/cSoundResource.h"

class cMovieResource : public cRegisteredResource<cMovieResource, cSoundResource> {
public:
    cMovieResource(const NameId& name, cDataAccessor* accessor);
    ~cMovieResource() override;

    // Opens a window over the whole stored file and reads the movie's headers; false (logged)
    // when the bytes cannot be opened or hold neither a Theora nor a Vorbis stream.
    bool load() override;
    bool unload() override;
    const NameId& typeId() const override { return type(); }
    static const NameId& type();

    // The movie, or null while unloaded or refused.
    cMovieStream* stream() const { return m_stream; }

private:
    void dropStream();

    cMovieStream* m_stream = nullptr;
    std::unique_ptr<cMovieStream> m_videoOnly;  // owns the stream when it has no soundtrack
};

// Registers the "ogv" resource type and extension with the resource manager.
void registerMovieResource();
