#include "foundation/containers/GridEdit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/ObjectGrid.h"
#include "foundation/containers/StandIns_test.h"

namespace {

DynamicGrid<int> Zeros(int nU, int nV) {
  DynamicGrid<int> g;
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, nU, nV);
  g.Set(0);
  return g;
}

DynamicArray<int> Of(std::initializer_list<int> values) {
  DynamicArray<int> a;
  for (int v : values) a.Add(v, 4);
  return a;
}

TEST(GridEdit, SetEdgeForwardAndReverse) {
  const DynamicArray<int> in = Of({10, 11, 12});
  DynamicGrid<int> g = Zeros(3, 4);
  GridSetEdg(g, in, e_Edg4VEnd, e_Fwd);
  EXPECT_EQ(g(2, 3), 10);
  EXPECT_EQ(g(1, 3), 11);
  EXPECT_EQ(g(0, 3), 12);
  GridSetEdg(g, in, e_Edg4VEnd, e_Rev);
  EXPECT_EQ(g(0, 3), 10);
  EXPECT_EQ(g(1, 3), 11);
  EXPECT_EQ(g(2, 3), 12);

  DynamicGrid<int> h = Zeros(3, 4);
  GridSetEdg(h, in, static_cast<e_Edg4>(4), e_Fwd);
  GridSetEdg(h, in, e_Edg4V0, static_cast<e_FwdRev>(2));
  for (int u = 0; u < 3; ++u)
    for (int v = 0; v < 4; ++v) EXPECT_EQ(h(u, v), 0);

  GridSetEdg(h, 5, e_Edg4U0);
  for (int v = 0; v < 4; ++v) EXPECT_EQ(h(0, v), 5);
  EXPECT_EQ(h(1, 0), 0);
  GridSetEdg(h, 6, static_cast<e_Edg4>(-3));
  EXPECT_EQ(h(0, 0), 5);
}

TEST(GridEdit, SetEdgeOfAnObjectNetKeepsItemMarkers) {
  ObjectGrid<TCtrlPnt> net;
  AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, 2, 3);
  net(0, 2).marker = 99;
  ObjectArray<TCtrlPnt> in;
  for (int i = 0; i < 3; ++i) in.AddEmptyM(3)->pnt = i + 1;
  GridSetEdg(net, in, e_Edg4U0, e_Fwd);  // (0, 2), (0, 1), (0, 0)
  EXPECT_EQ(net(0, 2).pnt, 1);
  EXPECT_EQ(net(0, 2).marker, 99);
  EXPECT_EQ(net(0, 0).pnt, 3);
  TCtrlPnt value(42, TVec3{});
  GridSetEdg(net, value, e_Edg4UEnd);
  EXPECT_EQ(net(1, 0).pnt, 42);
  EXPECT_EQ(net(1, 2).pnt, 42);
}

TEST(GridEdit, ShiftOpensRoomFromTheEnd) {
  ObjectGrid<TCtrlPnt> g;
  AllocObjGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, 2, 6);
  for (int u = 0; u < 2; ++u)
    for (int v = 0; v < 6; ++v) g(u, v).pnt = u * 10 + v;  // row [a, b, c, d, e, f]
  ShiftGridUpEndV(g, 1, 2);
  for (int u = 0; u < 2; ++u) {
    const int want[6] = {0, 1, 2, 1, 2, 3};  // [a, b, c, b, c, d]
    for (int v = 0; v < 6; ++v) EXPECT_EQ(g(u, v).pnt, u * 10 + want[v]);
  }

  ObjectGrid<TCtrlPnt> h;
  AllocObjGridFnc(h.rows, h.nU, h.nV, h.capU, h.capV, 5, 2);
  for (int u = 0; u < 5; ++u)
    for (int v = 0; v < 2; ++v) h(u, v).pnt = u * 10 + v;
  ShiftGridRightEndU(h, 0, 1);
  const int want[5] = {0, 0, 1, 2, 3};
  for (int u = 0; u < 5; ++u) EXPECT_EQ(h(u, 1).pnt, want[u] * 10 + 1);

  // Nothing moves in a row too short for the shift, nor for a shift below 1.
  ObjectGrid<TCtrlPnt> s;
  AllocObjGridFnc(s.rows, s.nU, s.nV, s.capU, s.capV, 1, 3);
  for (int v = 0; v < 3; ++v) s(0, v).pnt = v;
  ShiftGridUpEndV(s, 1, 2);
  ShiftGridUpEndV(s, 0, -1);
  ShiftGridRightEndU(s, 0, 0);
  for (int v = 0; v < 3; ++v) EXPECT_EQ(s(0, v).pnt, v);
}

}  // namespace
