// A small generic document tree for the syntax tests: writes any tree through a syntax and reads
// a document back following the reading protocol. Members whose tag begins with "L" are lists.
#pragma once

#include "interchange/PortingSyntax.h"

#include <QString>

#include <ostream>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

struct TTestNode {
  QString Tag;
  QString Value;                   // pairs
  std::vector<TTestNode> Members;  // groups: pairs and lists; lists: groups
  bool operator==(const TTestNode&) const = default;
};

inline bool IsListTag(const QString& tag) { return tag.startsWith(u'L'); }

inline void WriteGroup(TImportExportSyntax& syn, const TTestNode& group, bool emptyLineAfter) {
  syn.PutPropsStart(group.Tag);
  for (const TTestNode& member : group.Members) {
    if (!IsListTag(member.Tag)) {
      syn.PutTagValuePair(member.Tag, member.Value);
      continue;
    }
    syn.PutListStart(member.Tag);
    for (const TTestNode& element : member.Members) WriteGroup(syn, element, true);
    syn.PutListFinish(member.Tag);
  }
  if (emptyLineAfter) syn.PutPropsFinish2(group.Tag);
  else syn.PutPropsFinish(group.Tag);
}

// The body of a group whose tag was read.
inline TTestNode ReadGroupBody(TImportExportSyntax& syn, const QString& tag) {
  TTestNode group{tag, {}, {}};
  bool hasMore = false;
  syn.GetPropsStart(hasMore);
  while (hasMore) {
    TTestNode member;
    syn.GetTag(member.Tag);
    if (IsListTag(member.Tag)) {
      bool more = false;
      syn.GetListStart(more);
      while (more) {
        QString elementTag;
        syn.GetListElemStart(elementTag);
        member.Members.push_back(ReadGroupBody(syn, elementTag));
        syn.GetListNext(more);
      }
      syn.GetListFinish(member.Tag);
    } else {
      syn.GetTagValue(member.Tag, member.Value, false);
    }
    group.Members.push_back(member);
    syn.GetPropsNext(hasMore);
  }
  syn.GetPropsFinish(tag);
  return group;
}

inline TTestNode ReadDocument(TImportExportSyntax& syn, const QByteArray& data, const QString& topTag) {
  syn.StartReadingData(data);
  syn.GetTopLevelStart(topTag);
  TTestNode top = ReadGroupBody(syn, topTag);
  syn.GetTopLevelFinish();
  syn.FinishReading();
  return top;
}

inline QString WriteDocument(TImportExportSyntax& syn, const TTestNode& top) {
  syn.StartWriting(QString());
  WriteGroup(syn, top, false);
  syn.FinishWriting();
  return syn.WrittenText();
}
