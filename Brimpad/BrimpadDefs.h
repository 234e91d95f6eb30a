// Codes shared by the portal requests and replies.
#pragma once
#include "Wcl.h"

// Terminal types of the request header.
enum { TERMINAL_TYPE_01 = 1, TERMINAL_TYPE_02 = 2, TERMINAL_TYPE_NAVIGATOR = 3 };

// SuccessCode of a reply that went through.
#define PULL_SUCCESS 100

// Kind codes of the reply classes (1, 12, 14 and 17 belong to no class).
enum {
    PULL_KIND_ADULT_AUTH = 2,
    PULL_KIND_SET_CERTIFICATE = 3,
    PULL_KIND_ADULT_PASSWORD = 4,
    PULL_KIND_INFO_TARVOUSER = 5,
    PULL_KIND_SET_PACK = 6,
    PULL_KIND_WIDGET_LIST = 7,
    PULL_KIND_MAIN_PACK = 8,
    PULL_KIND_LIST_SUBIOD = 9,
    PULL_KIND_LIST_SEARCH_CONTENT = 10,
    PULL_KIND_LIST_PACK = 11,
    PULL_KIND_LOGIN = 11,  // the portal's login reply shares the pack list's code
    PULL_KIND_LIST_GAME_CONTENT = 13,
    PULL_KIND_IDLE_CONTENT = 15,
    PULL_KIND_DETAIL_GAME_CONTENT = 16,
    PULL_KIND_DETAIL_SEARCH_CONTENT = 18,
    PULL_KIND_LAUNCHER = 19,
    PULL_KIND_KINHALL_LOGIN = 20,
    PULL_KIND_KINHALL_INIT = 21,
    PULL_KIND_KINHALL_FRIENDS = 22,
    PULL_KIND_KINHALL_CLUB = 23,
    PULL_KIND_WEATHER = 24,
    PULL_KIND_XCM = 25,
    PULL_KIND_NOTICE = 26,
    PULL_KIND_NEW_LIST_IOD = 27,
    PULL_KIND_NEW_LIST_CONTENT = 28,
    PULL_KIND_NEW_DETAIL_CONTENT = 29,
    PULL_KIND_AUTH_URL = 30
};

// States of an image in the portal's image lists.
enum { IMAGE_STATE_NORMAL = 1, IMAGE_STATE_DISABLE = 2, IMAGE_STATE_FOCUS = 3, IMAGE_STATE_SELECT = 4 };
