// Every control class, for code that builds or drives a whole window.
#pragma once

#include "framework/buttons.h"
#include "framework/control.h"
#include "framework/label.h"
#include "framework/popup_menu.h"
#include "framework/text_field.h"
#include "framework/timer.h"
