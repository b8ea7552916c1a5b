// Moved to files/messages.h; this forward goes once every user includes that.
#pragma once

#include "files/messages.h"
