#include "toolbar_fixture.h"
