#pragma once
// The captions of the panels and of their edits, as the window shows them
// (quirks included, see ui/Captions.h): the window lays them out, and the
// core's messages name a field by the caption the user sees beside it.

#include <string>
#include <string_view>

#include "runapi/Controls.h"

namespace captions {

inline constexpr char kGroupBox2[] = "лянейныя памеры";
inline constexpr char kSetkiL[] = "Сеткі (L)";
inline constexpr char kPasiunyhSistem[] = "Пасіўных сістэм";
inline constexpr char kGroupBox5[] = "уласцівасці падсістэм з пасіўных адзінак";
inline constexpr char kKancentracyjaSpaced[] = "канцэнтрацыя ";
inline constexpr char kTimes1000Spaced[] = "*1000 ";
inline constexpr char kAd[] = "ад";
inline constexpr char kDa[] = "да";
inline constexpr char kGroupBox8[] = "накладаемыя на  перкаляцыю у\"мовы";
inline constexpr char kXc[] = "Хс";
inline constexpr char kTimes1000[] = "*1000";
inline constexpr char kdXc[] = "dХс";
inline constexpr char kAdlehlascAdCentra[] = "адлегласць ад центра";
inline constexpr char kDaLinijPraverki[] = "да ліній праверкі";
inline constexpr char kDauzhynjaLinij[] = "даўжыня ліній";
inline constexpr char kPraverki[] = "праверкі";
inline constexpr char kRuhS_GroupBox[] = "уласцівасці  руху праграмы";
inline constexpr char kKolPabudouAdroznyh[] = "кол. пабудоў адрозных";
inline constexpr char kBazavyhMatryc[] = "Базавых Матрыц";
inline constexpr char kKolAdpavjadUmovam[] = "коль. адпавяд. умовам";
inline constexpr char kPerkaljacKlasterau[] = "перкаляц. кластэраў";
inline constexpr char kMahNPoshuku[] = "мах. N пошуку";
inline constexpr char kBazMatr[] = "Баз. Матр.";
inline constexpr char kPKlastera[] = " п. кластера";
inline constexpr char kGroupBox9[] = "уласцівасці эксітонных прасэсаў";
inline constexpr char kStatystyk[] = "Статыстык  =";
inline constexpr char kUzbudzhennjau[] = "Узбуджэнняў =";
inline constexpr char kMaxNKroka[] = "MaxN крока ўзб.";
inline constexpr char kChasZhyccja[] = "( час жыцця  )";
inline constexpr char kNajmenshaja[] = "найменьшая ";
inline constexpr char kAdlehlasc[] = "адлегласць";
inline constexpr char kMizhDvuhUzbudzh[] = "між двух узбудж-няў";
inline constexpr char kPaX[] = "па Х";
inline constexpr char kPaU[] = "па У";

}  // namespace captions

// The caption beside an edit of the panels, its lines joined and without the
// trailing "=" ("MaxN крока ўзб. ( час жыцця  )"), for messages; "" for any
// other control.
std::string edit_caption(Control edit);
