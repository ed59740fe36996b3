#pragma once
// The texts of the main window: group titles, captions, and the initial texts
// of its edits and labels, spelt exactly as the window shows them: the letter
// ў partly written as у followed by a straight double quote, and some Latin
// letters standing in for Cyrillic ones of the same shape. Constants named
// after a control hold that control's caption or initial text. The captions
// and initial texts of the panels' edits are rows of the parameter table
// (runapi/EditParameters.h), where the core's messages can name a field by
// them; the titles of the panels are rows of the panel table
// (runapi/Panels.h).

namespace captions {

// The bounds of the percolation conditions and the unit of Xc and dXc.
inline constexpr char kAd[] = "ад";
inline constexpr char kDa[] = "да";
inline constexpr char kTimes1000[] = "*1000";

inline constexpr char kMin29[] = "29<";
inline constexpr char kMax401[] = "<401";
inline constexpr char kZgoda[] = "Згода";
inline constexpr char kArrow[] = "=>";
inline constexpr char kMagchymyja[] = "магчымыя";
inline constexpr char kKancentracyja[] = "канцэнтрацыя";
inline constexpr char kKolVyrazau[] = "кол. выразаў";
inline constexpr char kNoValue[] = "no_value";
inline constexpr char kEquals[] = "=";
inline constexpr char kKolActAdz[] = "kol_act_adz";
inline constexpr char kConcCrit[] = "Conc_crit";
inline constexpr char kBHM_CheckBox[] = "пытаць аб годнасцi матрыцы";
inline constexpr char kdl_min_pameryCheckBox[] = "мін. памеры малюнка";
inline constexpr char kMain_Processes_Batton[] = "Пачаць разлік ";
inline constexpr char kGroupBox6[] = "стан руху разліка";
inline constexpr char kGroupBox3[] = "Крынiчная сетка";
inline constexpr char kGroupBox1[] = "Экран адлюстравання";
inline constexpr char kGroupBox7[] = "Уласцівасці прапануемага перкаляцыйнага кластэра";
inline constexpr char kBjahuchyjaAdmety[] = "бягучыя адметы пранікнення";
inline constexpr char kPraniknenne[] = "пранікненне";
inline constexpr char kStan_Pran_Label[] = "не адбылося";
inline constexpr char kZverachnymElementam[] = "зверачным элементам";
inline constexpr char kStan_by_Zver_El_Label[] = "не адпавядае";
inline constexpr char ktry_Ccr_Label[] = "---";
inline constexpr char kStan_CCr_Label[] = "замалая";
inline constexpr char kGroupBox10[] = "Уласцівасці  ўзбуджэння Найбольшага кластэра";
inline constexpr char kNumar[] = "нумар";
inline constexpr char kZroblenaKrokau[] = "зроблена крокаў";
inline constexpr char kKolSljadou[] = "кол. слядоў";
inline constexpr char kRowMatrix[] = "< Matrix >";
inline constexpr char kRowMaxClust[] = "< Max_Clust  >:";
inline constexpr char kRowUzbI[] = "< Uzb I >:";
inline constexpr char kRowUzb[] = "< Uzb >:";
inline constexpr char kRowKrok[] = "< Krok >:";
inline constexpr char kGridCell[] = "--";
inline constexpr char kLabel12[] = "бягуч. месца разлiку";
inline constexpr char kLabel37[] = "пасіўны элемент";
inline constexpr char kLabel38[] = "актыўны элемент";
inline constexpr char kLabel39[] = "ізаляваны элемент";
inline constexpr char kButton1[] = "крын. будова матрыцы";
inline constexpr char kButton2[] = "апошнi кл. пранікнення";
inline constexpr char kButton4[] = "зверачныя элементы";
inline constexpr char kButton3[] = "Усё схаваць";
inline constexpr char kLabel42[] = "N пункта захавання";
inline constexpr char kNum_zah_Label[] = "----";
inline constexpr char kButton6[] = "Кроч";
inline constexpr char kButton7[] = "Аднавіць мажлівасць разліку";
inline constexpr char kGroupBox4[] = "GroupBox4";
inline constexpr char kKolAdzFull[] = "kol_adz_full";
inline constexpr char kKolKlastSp[] = "kol_klastSp";
inline constexpr char kkol_adz_full_Label[] = "---";
inline constexpr char kNMatrixCaption[] = "N_Matrix:";
inline constexpr char kN_MatrixLabel[] = "--";
inline constexpr char kNumFdimCaption[] = "num_fdim_ud_ruh :";
inline constexpr char kN_ClustSLabel[] = "---";
inline constexpr char kNumarSproby[] = "нумар спробы ";
inline constexpr char kPabudovy[] = "пабудовы ";
inline constexpr char ktry_pKlast_build_Label[] = "---";
inline constexpr char kLessEqual[] = "<=";
inline constexpr char kmax_try_pKlast_buildLabel[] = "---";
inline constexpr char kUsjaho[] = "(усяго)";
inline constexpr char kagul_kol_sprob_BclustLabel[] = "(  )";
inline constexpr char kNUzbSCaption[] = "N_UzbS :";
inline constexpr char kLabel86[] = "---";
inline constexpr char kArrowZero[] = "<-  0.. ";
inline constexpr char kUzbSRange[] = "MaxN_Matrix* MaxN_clustS* Час_жыцця";
inline constexpr char kPabudovyMatrycy[] = "пабудовы матрыцы";
inline constexpr char ktry_BhM_build_Label[] = "---";
inline constexpr char kmax_try_BhM_buildLabel[] = "max_try_BhM";
inline constexpr char kPrapanujemyjaAdmety[] = "прапануемыя адметы выразаў";
inline constexpr char kKolkasc[] = "колькасць";
inline constexpr char kkol_hole1_Label[] = "---";
inline constexpr char khole_c2_Label[] = "---";
inline constexpr char kRange0[] = "1";
inline constexpr char kRange1[] = "2..7";
inline constexpr char kRange2[] = "8..18";
inline constexpr char kRange3[] = "19..49";
inline constexpr char kRange4[] = "50..99";
inline constexpr char kRange5[] = "100..299";
inline constexpr char kRange6[] = "300..999";
inline constexpr char kRange7[] = "1000..5000";
inline constexpr char kRange8[] = "5001..50000";
inline constexpr char kRange9[] = ">50000";

// What the window adds to the run: the stop button, the close question, the
// status bar's progress and how the run ended.
inline constexpr char kStopButton[] = "Спыніць";
inline constexpr char kStopAndClose[] = "Разлік яшчэ ідзе. Спыніць яго і закрыць акно?";
inline constexpr char kWalksDone[] = "блуканняў зроблена %1 з %2";
inline constexpr char kElapsed[] = "прайшло %1";
inline constexpr char kTimeLeft[] = "засталося каля %1";
inline constexpr char kTimeLeftUnknown[] = "колькі засталося, яшчэ невядома";
inline constexpr char kRunFinished[] = "Разлік скончаны";
inline constexpr char kRunStopped[] = "Разлік спынены";
inline constexpr char kRunFailed[] = "Разлік спынены памылкай";
inline constexpr char kRunHalted[] =
    "Разлік перапынены: крынічная матрыца не пабудавалася за дазволеную колькасць спроб";
inline constexpr char kRunRefused[] = "Разлік не пачаўся";
// An entry changed after its panel was confirmed; %1 is the panel's title.
inline constexpr char kPanelChanged[] =
    "Зменена значэнне панэлі «%1»: пацвердзіце яе і наступныя панэлі зноў, каб пачаць разлік";

}  // namespace captions
