#include "core/VhApplication.h"
