// The "scripts" resource (files "*.lua"): loading one builds its script state.
#pragma once

#include "app/cResource.h"

class cScriptState;

class cScriptResource : public cRegisteredResource<cScriptResource> {
public:
    cScriptResource(const NameId& name, cDataAccessor* accessor);
    // Removes the registry entry, then destroys the state (under the resource manager's lock).
    ~cScriptResource() override;

    // Reads the file and builds the state (true also when the script fails to compile or run:
    // that is logged). False without a source or when nothing could be read.
    bool load() override;
    // Destroys the state.
    bool unload() override;
    const NameId& typeId() const override { return type(); }

    // The id of "scripts".
    static const NameId& type();

    // The state; null while not loaded.
    cScriptState* getState() const { return m_state; }

private:
    cScriptState* m_state = nullptr;
};
