// An ordered list of (name, object) pairs: the container behind every component list, the symbol
// table and the local-name lists. Names are compared without regard to case and the first match
// wins; the user's order is kept. An owning list frees its objects; a non-owning list only refers
// to them. Large lists answer name lookups through a case-folded hash so that a model with tens of
// thousands of components is still looked up in constant time.
#pragma once

#include <QHash>
#include <QString>

#include <cassert>
#include <memory>
#include <utility>
#include <vector>

template <class T>
class TNamedList {
public:
  explicit TNamedList(bool ownsObjects = true) : fOwnsObjects(ownsObjects) {}
  ~TNamedList() { Clear(); }
  TNamedList(const TNamedList&) = delete;
  TNamedList& operator=(const TNamedList&) = delete;
  // A moved-from list is empty.
  TNamedList(TNamedList&& other) noexcept : fOwnsObjects(other.fOwnsObjects) { Swap(other); }
  TNamedList& operator=(TNamedList&& other) noexcept {
    if (this != &other) {
      Clear();
      Swap(other);
    }
    return *this;
  }

  bool OwnsObjects() const { return fOwnsObjects; }
  int Count() const { return int(fItems.size()); }
  bool IsEmpty() const { return fItems.empty(); }
  const QString& Name(int i) const { return fItems.at(size_t(i)).Name; }
  T* Object(int i) const { return fItems.at(size_t(i)).Object; }
  T* operator[](int i) const { return Object(i); }

  // Position of the first entry whose name equals name without regard to case; -1 when absent.
  int IndexOf(const QString& name) const {
    if (fItems.size() < kHashThreshold) {
      for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i].Name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
      return -1;
    }
    if (!fIndexValid) RebuildIndex();
    return fIndex.value(name.toCaseFolded(), -1);
  }
  T* Find(const QString& name) const {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : fItems[size_t(i)].Object;
  }
  bool Contains(const QString& name) const { return IndexOf(name) >= 0; }

  // Appends; an owning list takes ownership of object.
  void Add(const QString& name, T* object) {
    fItems.push_back({name, object});
    if (fIndexValid) {
      const QString key = name.toCaseFolded();
      if (!fIndex.contains(key)) fIndex.insert(key, int(fItems.size()) - 1);  // first match wins
    }
  }
  void Add(const QString& name, std::unique_ptr<T> object) { Add(name, object.release()); }
  void Insert(int i, const QString& name, T* object) {
    assert(i >= 0 && i <= Count() && "insert position out of range");
    fItems.insert(fItems.begin() + i, {name, object});
    fIndexValid = false;
  }
  // Removes entry i and frees its object when the list owns it.
  void Delete(int i) {
    T* object = fItems.at(size_t(i)).Object;
    fItems.erase(fItems.begin() + i);
    fIndexValid = false;
    if (fOwnsObjects) delete object;
  }
  // Removes entry i without freeing its object, which the caller now owns.
  std::unique_ptr<T> Extract(int i) {
    T* object = fItems.at(size_t(i)).Object;
    fItems.erase(fItems.begin() + i);
    fIndexValid = false;
    return std::unique_ptr<T>(object);
  }
  // Holds object at position i instead of the present one, which is freed when owned.
  void SetObject(int i, T* object) {
    T*& held = fItems.at(size_t(i)).Object;
    if (held == object) return;
    if (fOwnsObjects) delete held;
    held = object;
  }
  void Rename(int i, const QString& name) {
    fItems.at(size_t(i)).Name = name;
    fIndexValid = false;
  }
  void Move(int from, int to) {
    if (from == to) return;
    auto item = fItems.at(size_t(from));
    fItems.erase(fItems.begin() + from);
    fItems.insert(fItems.begin() + to, item);
    fIndexValid = false;
  }
  void Exchange(int a, int b) {
    std::swap(fItems.at(size_t(a)), fItems.at(size_t(b)));
    fIndexValid = false;
  }
  // Puts the entries in the given order: a permutation of 0..Count()-1 (positions of the old order).
  void Reorder(const std::vector<int>& order) {
    assert(order.size() == fItems.size() && "reorder needs a full permutation");
    std::vector<TItem> items;
    items.reserve(order.size());
    for (int i : order) items.push_back(fItems.at(size_t(i)));
    fItems.swap(items);
    fIndexValid = false;
  }
  void Clear() {
    if (fOwnsObjects)
      for (auto& item : fItems) delete item.Object;
    fItems.clear();
    fIndex.clear();
    fIndexValid = false;
  }
  void Swap(TNamedList& other) noexcept {
    std::swap(fItems, other.fItems);
    std::swap(fOwnsObjects, other.fOwnsObjects);
    fIndex.swap(other.fIndex);
    std::swap(fIndexValid, other.fIndexValid);
  }

private:
  struct TItem {
    QString Name;
    T* Object;
  };
  static constexpr size_t kHashThreshold = 16;

  void RebuildIndex() const {
    // QHash::insert replaces an existing key, so walking backwards leaves the first match.
    fIndex.clear();
    fIndex.reserve(qsizetype(fItems.size()));
    for (size_t i = fItems.size(); i-- > 0;) fIndex.insert(fItems[i].Name.toCaseFolded(), int(i));
    fIndexValid = true;
  }

  std::vector<TItem> fItems;
  bool fOwnsObjects;
  mutable QHash<QString, int> fIndex;
  mutable bool fIndexValid = false;
};
