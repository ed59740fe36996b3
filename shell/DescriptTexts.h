/*
 * Holds the label pieces that DescriptFile.cpp joins with numbers, times and dates into the lines
 * of the report. They are plain character pointers, so a + needs a std::string on its other side.
 * Spaces at either end are part of the file's layout, and the characters must exist in
 * Windows-1251, since write_line converts the finished line.
 */
#pragma once
// The fixed texts of the run description file, as the file shows them
// (UTF-8 here; the file is written in Windows-1251). ў is written as у"
// and some words carry Latin letters in place of Cyrillic ones of the same shape.

namespace descript_text {
inline constexpr const char* kStartLine = " Пачатак працы у\" = ";
inline constexpr const char* kStarsLine =
    "  *******************************--------------------------------------";
inline constexpr const char* kLatticeSide = "  дау\"жыня сеткi у\" элементах   = ";
inline constexpr const char* kHoleSide = "  дау\"жыня выразау\" у\" элементых = ";
inline constexpr const char* kInitialHoleConc =
    "  першапачатковая канцэнтрацыя выразау\" =          ";
// Some letters here are Latin, so a search typed in Cyrillic can miss the words, and retyping them
// changes the bytes written.
inline constexpr const char* kMaxHoleConc = "  максiмальна дазвoлeная канцэнтрацыя выразау\" =   ";
inline constexpr const char* kLastHoleConc = "  атрыманая апошняя канцэнтрацыя выразау\" =        ";
// The underscores of this piece and the next close around the number: a count of 2 reads _2_.
inline constexpr const char* kRejectedBefore = "  зроблена   _";
inline constexpr const char* kRejectedAfter = "_  няу\"далых спроб пабудовы крынiчнай матрыцы";
inline constexpr const char* kGivenUpBefore = "  з якiх для _";
inline constexpr const char* kGivenUpAfter = "_ перавышана макс. колькасць няу\"далых рэалізацый";
// This piece has no closing partner; write_report adds the final underscore itself.
inline constexpr const char* kAttemptsBefore = "            агульная колькасць спроб -- _";
inline constexpr const char* kClustersBefore = "   кожнай удалай матрыцэ адпаядае па _";
inline constexpr const char* kClustersAfter = "_ удалых кластэрау\" ";
inline constexpr const char* kConditionsHead = " --накладаемыя на кластар умовы ";
inline constexpr const char* kMinConc = "     МiНiмальная канцэнтрацыя iнiцыяваных адзiнак  __ ";
inline constexpr const char* kMaxConc = "     МАКСiмальная канцэнтрацыя iнiцыяваных адзiнак __ ";
inline constexpr const char* kCheckHead = " --адметы зверачных элементау\" :";
inline constexpr const char* kLinesDistance = " ЛIНII : адлегласць ад цэнтра_";
inline constexpr const char* kLinesLength = "_   дау\"жыня_ ";
inline constexpr const char* kLinesMinActive =
    "_   мiн. колькасць актыу\"ных адзiнaк(L_of_chL/3)_ ";
// The formulas in brackets are only text: write_report computes the values itself, so a change
// there must be repeated here.
inline constexpr const char* kSquareSide = " КВАДРАТ :  лiнейныя памеры(h_l+2)_";
inline constexpr const char* kSquareMinActive =
    "_           мiн. колькасць актыу\"ных адзiнaк(h_l*4)_ ";
inline constexpr const char* kDashesLine =
    "  -----------------------------****************************************";
// Beyond the window's limits only.
inline constexpr const char* kGenerator = "  генератар выпадковых лiкау\" = ";
inline constexpr const char* kStreamSeed = ",  зерне = ";
inline constexpr const char* kRecordedSteps = "  крокi, запiсаныя у\" файлы  = ";
// Followed by the last step before a gap; kThen and kStepsTo are used only when recorded steps
// follow beyond it.
inline constexpr const char* kEveryStep = "кожны крок 1..";
inline constexpr const char* kThen = ", потым ";
inline constexpr const char* kStepsTo = " крокау\" да ";
inline constexpr const char* kEndTime = "  Час завeршання працы  = ";
inline constexpr const char* kEndDate = "  Дата ";
}  // namespace descript_text
