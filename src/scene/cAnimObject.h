// cAnimObject: the "anim_object" scene object, drawn by an animated-texture component.
#pragma once

#include "scene/cGameObject.h"

class cAnimTextureComponent;

class cAnimObject : public cGameObject {
public:
    // Installs the component and registers "source".
    cAnimObject(const NameId& name, cGameObject* parent);
    const NameId& typeId() const override;
    cAnimTextureComponent* animTexture() const;

    // "anim_object"
    static const NameId& key();

private:
    void setSourceText(const std::string& text);
};

class cGameScene;
// Registers the animated-texture resource type and the "econtrol", "interactive_geometry" and
// "anim_object" and "particles" scene objects.
void registerSmallObjectTypes(cGameScene& scene);
