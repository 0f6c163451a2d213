// Resource ids shared by verev.rc and the code. Dialog templates, skins and
// icons are addressed by number everywhere; the names only make code readable.
#pragma once

// Icons
#define IDR_MAINFRAME 128
#define IDI_FAVOURITE 155

// Dialog templates
#define IDD_HALL 102
#define IDD_MESSAGEBOX 130
#define IDD_UPDATE_PROGRESS 156
#define IDD_LOGIN 157
#define IDD_SETTINGS 158
#define IDD_FAVOURITE 159
#define IDD_NOTICE 160
#define IDD_ADD_ACCOUNT 161
#define IDD_CLIENT_DOWNLOAD 163

// PNG skins (resource type "PNG", language 2052)
#define IDP_LOGIN_BACKGROUND 129
#define IDP_FRAME_LIGHT 131
#define IDP_BTN_CLOSE 132
#define IDP_BTN_TEXT 133
#define IDP_FRAME_DARK 134
#define IDP_BTN_MAXIMIZE 135
#define IDP_BTN_MINIMIZE 136
#define IDP_BTN_RESTORE 137
#define IDP_BTN_ARROW 138
#define IDP_BTN_MENU 139
#define IDP_TAB 140
#define IDP_TAB_CLOSE 141
#define IDP_LOCK 142
#define IDP_NOTICE_BG1 143
#define IDP_BTN_SMALL_CLOSE 144
#define IDP_BTN_CLOSE_TEXT 145
#define IDP_NOTICE_BG2 146
#define IDP_NOTICE_BG3 147
#define IDP_SOUND_OFF 148
#define IDP_SOUND_ON 149
#define IDP_PROGRESS_TRACK 152
#define IDP_PROGRESS_FILL 153
#define IDP_ADD_ACCOUNT_BG 162
