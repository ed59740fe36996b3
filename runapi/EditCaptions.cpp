/*
 * Builds the one-line caption of an edit from the pieces the window lays out separately.
 * edit_caption picks the pieces by control, and joined trims them and puts them together, so the
 * spacing and "=" signs kept for the layout stay out of messages.
 */
#include "runapi/EditCaptions.h"

namespace {

// The parts of a caption joined by single spaces, without an "=" at its end.
std::string joined(std::initializer_list<std::string_view> parts) {
  // Only the ends of a part are trimmed, and double spaces inside it stay. "Статыстык  =" loses
  // its "=" and then both spaces, leaving "Статыстык".
  std::string text;
  for (std::string_view part : parts) {
    while (!part.empty() && (part.front() == ' ')) part.remove_prefix(1);
    while (!part.empty() && (part.back() == ' ' || part.back() == '=')) part.remove_suffix(1);
    // Skipped before the separator is added, so an empty part leaves no double space.
    if (part.empty()) continue;
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

}  // namespace

std::string edit_caption(Control edit) {
  using namespace captions;
  switch (edit) {
    case Control::L0_Edit:
      return joined({kSetkiL});
    case Control::h_l_Edit:
      return joined({kPasiunyhSistem});
    case Control::H_c0_Edit:
      // Joined, this reads "канцэнтрацыя *1000 ад"; the caption of H_c_maxEdit differs only in its
      // last word, "да".
      return joined({kKancentracyjaSpaced, kTimes1000Spaced, kAd});
    case Control::H_c_maxEdit:
      return joined({kKancentracyjaSpaced, kTimes1000Spaced, kDa});
    case Control::Xc_Edit:
      return joined({kXc});
    case Control::dXc_Edit:
      return joined({kdXc});
    case Control::L_to_ChLineEdit:
      return joined({kAdlehlascAdCentra, kDaLinijPraverki});
    case Control::L_of_chLineEdit:
      return joined({kDauzhynjaLinij, kPraverki});
    case Control::MaxN_Matrix_Edit:
      return joined({kKolPabudouAdroznyh, kBazavyhMatryc});
    case Control::kol_clustS_zad_Edit:
      return joined({kKolAdpavjadUmovam, kPerkaljacKlasterau});
    case Control::max_try_BhM_buildEdit:
      return joined({kMahNPoshuku, kBazMatr});
    case Control::max_try_pKlast_buildEdit:
      return joined({kMahNPoshuku, kPKlastera});
    case Control::MaxN_UsbSEdit:
      return joined({kStatystyk});
    case Control::NaxN_UzbEdit:
      return joined({kUzbudzhennjau});
    case Control::MaxN_krokuEdit:
      return joined({kMaxNKroka, kChasZhyccja});
    case Control::d_krok_iEdit:
      return joined({kNajmenshaja, kAdlehlasc, kMizhDvuhUzbudzh, kPaX});
    case Control::d_krok_jEdit:
      return joined({kNajmenshaja, kAdlehlasc, kMizhDvuhUzbudzh, kPaU});
    default:
      return {};
  }
}
