#pragma once
// Everything a program needs of the forms runtime.
#include "forms/control.h"
#include "forms/form.h"
#include "forms/runtime.h"
