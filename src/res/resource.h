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

// Controls of the dialog templates (dialogs.rc). Ids 1 and 2 are IDOK and IDCANCEL.
#define IDC_PROGRESS 1000
#define IDC_HALL_HIDE 1001
#define IDC_HALL_SOUND 1002
#define IDC_HALL_MENU 1003
#define IDC_HALL_UNUSED 1004
#define IDC_HALL_ADD_ACCOUNT 1005
#define IDC_BOSS_PROMPT 1006
#define IDC_BOSS_KEY 1007
#define IDC_BOSS_EXAMPLE 1008
#define IDC_SWITCH_PROMPT 1009
#define IDC_SWITCH_KEY 1010
#define IDC_SWITCH_EXAMPLE 1011
#define IDC_SWITCH_GROUP 1012
#define IDC_SOUND_GROUP 1013
#define IDC_SOUND_KEY 1014
#define IDC_SOUND_EXAMPLE 1015
#define IDC_SOUND_PROMPT 1016
#define IDC_BOSS_GROUP 1017
#define IDC_FAVOURITE_NAME 1018
#define IDC_NOTICE_PICTURE 1019
#define IDC_NOTICE_TITLE 1020
#define IDC_NOTICE_TEXT 1021
#define IDC_NOTICE_LINK 1022
#define IDC_ADD_ACCOUNT_QUESTION 1023
#define IDC_DOWNLOAD_PERCENT 1024
#define IDC_DOWNLOAD_PROGRESS 1025
