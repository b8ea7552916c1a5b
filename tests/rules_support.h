// The helpers moved to chess_support.h; this forward goes once every test includes that.
#pragma once

#include "chess_support.h"

namespace rules_test = chess_test;
