// cDirectGraphicsText: creation of the text renderer singleton.
#include "graphics/cDirectGraphicsText.h"

cDirectGraphicsText::~cDirectGraphicsText() = default;

cDirectGraphicsText* cDirectGraphicsText::create() { return instance(); }
