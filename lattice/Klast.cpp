#include "lattice/Klast.h"

#include "base/Errors.h"
#include "display/UF_Save.h"
#include "lattice/KlastColour.h"

void TKlast::PaintKlast(Surface& canvas, int Scale, Colour c) {
  for (cur = head; cur != nullptr; cur = cur->next)
    PaintCell(canvas, c, c, cur->adz->i, cur->adz->j, Scale);
}

void TKlast::ClearList() {
  head = cur = tail = nullptr;
  N_adz = 0;
}

T_KlastS::T_KlastS() {
  Reserve(0);
}

void T_KlastS::Reserve(std::size_t elements) {
  if (elements > capacity_ || !set_nodes_) {
    capacity_ = elements;
    klasts_ = std::make_unique<TKlast[]>(capacity_);
    set_nodes_ = std::make_unique<T_KlastSp[]>(capacity_ + 1);
    free_klasts_.reserve(capacity_);
    free_set_nodes_.reserve(capacity_);
  }
  free_klasts_.clear();
  free_set_nodes_.clear();
  used_klasts_ = 0;
  used_set_nodes_ = 1;
  set_nodes_[0] = T_KlastSp{};
  head = cur = tail = &set_nodes_[0];
  kol_klastSp = 0;
}

TKlast* T_KlastS::AddKlast(TAdz* e) {
  if (free_klasts_.empty() && used_klasts_ >= capacity_)
    throw RangeError("More clusters than elements on the lattice");
  T_KlastSp* node = tail;
  if (kol_klastSp != 0) {
    if (free_set_nodes_.empty()) {
      node = &set_nodes_[used_set_nodes_++];
    } else {
      node = free_set_nodes_.back();
      free_set_nodes_.pop_back();
    }
    *node = T_KlastSp{};
    node->prev = tail;
    tail->next = node;
    tail = node;
  }
  TKlast* k = nullptr;
  if (free_klasts_.empty()) {
    k = &klasts_[used_klasts_++];
  } else {
    k = free_klasts_.back();
    free_klasts_.pop_back();
  }
  *k = TKlast{};
  T_AdzSp* first = &e->sp;
  *first = T_AdzSp{e, nullptr};
  k->head = k->cur = k->tail = first;
  k->N_adz = 1;
  k->node = node;
  node->klast = k;
  ++kol_klastSp;
  e->klast = k;
  return k;
}

TKlast* T_KlastS::Merge(TKlast* A, TKlast* B) {
  TKlast* S = A;
  TKlast* D = B;
  if (A->N_adz < B->N_adz) {
    S = B;
    D = A;
  }
  // The survivor is repainted only when its colour band changes, the absorbed
  // cluster always; D is painted and relabelled in the same walk of its list.
  if (canvas_ != nullptr) {
    const Colour c = KlastColour(S->N_adz + D->N_adz);
    if (!(c == KlastColour(S->N_adz))) S->PaintKlast(*canvas_, scale_, c);
    for (D->cur = D->head; D->cur != nullptr; D->cur = D->cur->next) {
      TAdz* e = D->cur->adz;
      PaintCell(*canvas_, c, c, e->i, e->j, scale_);
      e->klast = S;
    }
  } else {
    for (T_AdzSp* n = D->head; n != nullptr; n = n->next) n->adz->klast = S;
  }
  S->tail->next = D->head;
  S->tail = D->tail;
  S->edge_right |= D->edge_right;
  S->edge_left |= D->edge_left;
  S->edge_top |= D->edge_top;
  S->edge_bottom |= D->edge_bottom;
  S->N_adz += D->N_adz;

  T_KlastSp* node = D->node;
  if (node == head) {
    cur = head->next;
    head = cur;
    head->prev = nullptr;
  } else {
    cur = node->prev;
    if (node == tail) tail = cur;
    cur->next = node->next;
    if (node->next != nullptr) node->next->prev = cur;
  }
  *node = T_KlastSp{};
  free_set_nodes_.push_back(node);
  --kol_klastSp;
  release(D);
  return S;
}

void T_KlastS::release(TKlast* k) {
  // The absorbed cluster's list nodes now belong to the survivor.
  *k = TKlast{};
  free_klasts_.push_back(k);
}

void T_KlastS::Clear() {
  if (kol_klastSp == 0) return;
  for (T_KlastSp* n = head; n != nullptr; n = n->next)
    if (n->klast != nullptr) n->klast->ClearList();
  Reserve(0);
}
