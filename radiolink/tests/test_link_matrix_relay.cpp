// The relay pass of the link table on hand-made direct results: rules per net kind, hop limits,
// chains, disabled members, unit numbers beyond a byte, and a search-based reference on random nets.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <utility>
#include <vector>

#include "LinkMatrixEngine.h"
#include "NetModel.h"

using namespace orv;

namespace {

// Net adds 256 to these values before storing them in Topology, so a star net is stored as 257 and
// a cluster as 258.
enum Kind : int16_t { Voice = 0, Star = 1, Cluster = 2 };

// The fixture calls the relay pass directly on its own table. Link stands in for the direct pass,
// so neither the propagation library nor a map nor a running task is needed, and an expected
// quality follows from the links and roles alone: 50 less one for each rebroadcast, or 0 where no
// allowed chain exists.
class RelayPassTest : public ::testing::Test {
protected:
    void SetUp() override { Setup(1, 10); }

    // Looping tests call this again for each case and rely on getting empty memberships and an
    // empty link table. They also rely on fresh units being enabled, since nothing here switches
    // one on.
    void Setup(int nets, int units) {
        ResetNetworks();
        AllocNetworks(static_cast<int16_t>(nets), static_cast<int16_t>(units), 10);
        table.allocate(nets, units);
    }
    static void Net(int net, int16_t kind, int16_t maxRebroadcasts = 0) {
        Nets(net).Topology = static_cast<int16_t>(256 + kind);
        Nets(net).MaxRebroadcasts = maxRebroadcasts;
    }
    static void Join(int net, int unit, int role) {
        // The role shares one byte with the member bit, so joining again replaces the old role
        // instead of adding to it.
        Membership(net, unit) = static_cast<uint8_t>(MemberBit | role);
    }
    // A direct link with a margin of 0 dB or more, as the direct pass leaves it.
    void Link(int net, int a, int b) {
        // The two halves of the table mean different things: the entry with the larger unit first
        // holds the direct quality, the mirrored one the relay quality. Link(1, 5, 3) therefore
        // puts 55 at (5, 3) and 50 at (3, 5).
        if (a > b) std::swap(a, b);
        table(net, b, a) = 55;
        table(net, a, b) = 50;
    }
    // Takes the pair in either order, which calls such as Relay(1, 4, 3) depend on.
    int Relay(int net, int a, int b) const { return table.relay(net, a, b); }

    LinkMatrixTable table;
};

TEST_F(RelayPassTest, RuleFollowsTheKindOfNet) {
    Setup(4, 10);
    Net(1, Voice, 7);
    Net(2, Star, 3);
    Net(3, Cluster, 3);
    Nets(4).Topology = 5;  // a kind no net window makes
    const auto voice = RelayRuleFor(1);
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->relayRole, 2);
    EXPECT_EQ(voice->maxRebroadcasts, 1);  // whatever the net's own setting says
    EXPECT_FALSE(RelayRuleFor(2));
    const auto cluster = RelayRuleFor(3);
    ASSERT_TRUE(cluster);
    EXPECT_EQ(cluster->relayRole, 0);
    EXPECT_EQ(cluster->maxRebroadcasts, 3);
    EXPECT_FALSE(RelayRuleFor(4));
    // Net numbers just outside the allocated 1..4 give no rule either.
    EXPECT_FALSE(RelayRuleFor(0));
    EXPECT_FALSE(RelayRuleFor(5));
    // Visibility is not part of the kind.
    Nets(3).Topology = Cluster;
    EXPECT_TRUE(RelayRuleFor(3));
}

TEST_F(RelayPassTest, MemberListHoldsEnabledMembersInUnitOrderWithTheirRoles) {
    Setup(1, 400);
    // The units join out of order, so the ascending order expected below has to come from the list
    // itself.
    Join(1, 300, 1);
    Join(1, 2, 2);
    Join(1, 9, 0);
    Join(1, 256, 1);
    Join(1, 5, 2);
    // Unit 5 keeps its member bit and role; being disabled is enough to drop it from the list.
    Units(5).Enabled = 0;
    Membership(1, 7) = 2;  // a role without the member bit
    const std::vector<RelayMember> list = RelayMembers(1);
    // A wrong size ends the test here, because the loop below indexes two arrays of four with the
    // list's own length.
    ASSERT_EQ(list.size(), 4u);
    const int units[] = {2, 9, 256, 300};
    const int roles[] = {2, 0, 1, 1};
    for (size_t k = 0; k < list.size(); ++k) {
        EXPECT_EQ(list[k].unit, units[k]);
        EXPECT_EQ(list[k].role, roles[k]);
    }
}

TEST_F(RelayPassTest, TwoSubordinatesOfAVoiceNetMeetThroughARebroadcastMember) {
    // The net's own setting stays at 0 here, yet one rebroadcast is served, because a voice net's
    // limit is fixed at 1.
    Net(1, Voice);
    Join(1, 1, 1);
    Join(1, 2, 1);
    Join(1, 3, 2);
    Link(1, 1, 3);
    Link(1, 2, 3);
    RelayPass(table, 1);
    EXPECT_EQ(Relay(1, 1, 2), 49);
    EXPECT_EQ(table.direct(1, 1, 2), 0);  // the relay pass writes relay entries only
    EXPECT_EQ(Relay(1, 1, 3), 50);
    EXPECT_EQ(Relay(1, 2, 3), 50);
}

TEST_F(RelayPassTest, OnlyTheRelayRoleRebroadcasts) {
    struct Case {
        const char* what;
        int16_t kind;
        int middleRole;
        int expected;
    };
    const Case cases[] = {
        {"voice: command member", Voice, 0, 0},      {"voice: subordinate", Voice, 1, 0},
        {"voice: rebroadcast member", Voice, 2, 49}, {"cluster: node", Cluster, 0, 49},
        {"cluster: terminal", Cluster, 1, 0},        {"star: master", Star, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Setup(1, 10);
        // One rebroadcast would join the ends and the limit here is 3, so a 0 can only come from
        // the middle member's role or the kind of net.
        Net(1, c.kind, 3);
        Join(1, 1, 0);
        Join(1, 2, c.middleRole);
        Join(1, 3, 0);
        Link(1, 1, 2);
        Link(1, 2, 3);
        RelayPass(table, 1);
        EXPECT_EQ(Relay(1, 1, 3), c.expected);
    }
}

TEST_F(RelayPassTest, ChainsAreServedUpToTheNetsRebroadcastLimit) {
    // Six members in a row, each reaching only its neighbours: the ends of a stretch of d links need
    // d - 1 rebroadcasts.
    struct Case {
        int16_t kind;
        int16_t maxRebroadcasts;
        int reach;  // the most rebroadcasts served
    };
    // A negative limit acts like 0: neighbours keep their 50 and no other pair is served. The
    // voice net's 5 is ignored in favour of 1.
    const Case cases[] = {{Cluster, 0, 0}, {Cluster, 1, 1}, {Cluster, 2, 2}, {Cluster, 3, 3},
                          {Cluster, 4, 4}, {Voice, 5, 1},   {Cluster, -2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " max " << c.maxRebroadcasts);
        Setup(1, 10);
        Net(1, c.kind, c.maxRebroadcasts);
        const int relayRole = c.kind == Voice ? 2 : 0;
        // All six hold the relaying role, so only the limit can cut a chain short.
        for (int u = 1; u <= 6; ++u) Join(1, u, relayRole);
        for (int u = 1; u < 6; ++u) Link(1, u, u + 1);
        RelayPass(table, 1);
        for (int a = 1; a <= 6; ++a)
            for (int b = a + 1; b <= 6; ++b) {
                // Counts the units strictly between the ends. Units 1 and 4 have 2 and 3 between
                // them, so they get 48 where the limit is 2 or more and 0 otherwise.
                const int rebroadcasts = b - a - 1;
                EXPECT_EQ(Relay(1, a, b), rebroadcasts <= c.reach ? 50 - rebroadcasts : 0) << a << "-" << b;
            }
    }
}

TEST_F(RelayPassTest, NetsWithoutARelayPassKeepTheirEntries) {
    struct Case {
        const char* what;
        int16_t kind;
        int16_t maxRebroadcasts;
        int members;        // units 1..members join, unit 2 rebroadcasts or is a node
        bool disableThird;  // unit 3 disabled
    };
    // Above 40 the net is left out altogether, not served up to 40; the random nets below cover 40
    // itself.
    const Case cases[] = {
        {"star net", Star, 3, 3, false},
        {"two members", Voice, 1, 2, false},
        {"third member disabled", Cluster, 3, 3, true},
        {"more than 40 rebroadcasts", Cluster, 41, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Setup(1, 10);
        Net(1, c.kind, c.maxRebroadcasts);
        for (int u = 1; u <= c.members; ++u) Join(1, u, u == 2 ? (c.kind == Voice ? 2 : 0) : 1);
        if (c.disableThird) Units(3).Enabled = 0;
        Link(1, 1, 2);
        Link(1, 2, 3);
        // The copy also covers the direct half and non-members, so a stray write anywhere in the
        // net shows up.
        const LinkMatrixTable before = table;
        RelayPass(table, 1);
        for (int a = 1; a <= 10; ++a)
            for (int b = 1; b <= 10; ++b) EXPECT_EQ(table(1, a, b), before(1, a, b)) << a << "," << b;
    }
}

TEST_F(RelayPassTest, DisabledMembersDoNotRelay) {
    Net(1, Cluster, 3);
    for (int u = 1; u <= 5; ++u) Join(1, u, 0);
    // 1 - 2 - 3 and 1 - 4 - 5 - 3: with 2 disabled the pair 1, 3 takes the longer way.
    Link(1, 1, 2);
    Link(1, 2, 3);
    Link(1, 1, 4);
    Link(1, 4, 5);
    Link(1, 5, 3);
    // Disabled only after its links are in the table. The entries of unit 2 still read 50, so the
    // pass has to leave it out by its enabled state.
    Units(2).Enabled = 0;
    RelayPass(table, 1);
    // 4 and 5 both rebroadcast on the way 1 - 4 - 5 - 3, hence 50 - 2.
    EXPECT_EQ(Relay(1, 1, 3), 48);
    EXPECT_EQ(Relay(1, 1, 5), 49);
    EXPECT_EQ(Relay(1, 4, 3), 49);
    // Pairs of the disabled unit are not touched.
    EXPECT_EQ(Relay(1, 2, 4), 0);
    EXPECT_EQ(Relay(1, 2, 5), 0);
}

TEST_F(RelayPassTest, UnitNumbersBeyondAByteAreServed) {
    Setup(2, 1000);
    Net(1, Voice);
    Net(2, Cluster, 2);
    // Voice: subordinates 10 and 290 through rebroadcast member 260.
    Join(1, 10, 1);
    Join(1, 290, 1);
    Join(1, 260, 2);
    Link(1, 10, 260);
    Link(1, 260, 290);
    // Cluster: 3 - 256 - 511 - 1000, 256 and 511 nodes. 256 and 511 share their low byte with 0
    // and 255, and 1000 with 232.
    for (int u : {3, 256, 511, 1000}) Join(2, u, u == 3 || u == 1000 ? 1 : 0);
    // 255 and 232 join as nodes, so a unit number cut to its low byte would land on a real member
    // able to relay.
    Join(2, 255, 0);
    Join(2, 232, 0);
    Link(2, 3, 256);
    Link(2, 256, 511);
    Link(2, 511, 1000);
    RelayPass(table, 1);
    RelayPass(table, 2);
    EXPECT_EQ(Relay(1, 10, 290), 49);
    EXPECT_EQ(Relay(2, 3, 511), 49);
    EXPECT_EQ(Relay(2, 256, 1000), 49);
    // Two rebroadcasts, by 256 and 511, which is exactly this net's limit.
    EXPECT_EQ(Relay(2, 3, 1000), 48);
    // Units with the same low byte are other units: they have no links and gain none.
    for (int u : {255, 232})
        for (int v : {3, 256, 511, 1000}) EXPECT_EQ(Relay(2, u, v), 0) << u << "-" << v;
}

TEST_F(RelayPassTest, AnEntryAlreadyBetterIsNotLowered) {
    Net(1, Cluster, 3);
    for (int u = 1; u <= 4; ++u) Join(1, u, 0);
    Link(1, 1, 2);
    Link(1, 2, 3);
    Link(1, 3, 4);
    // The chain 1 - 2 - 3 - 4 would give this pair only 48, so its 50 must survive.
    Link(1, 1, 4);  // direct
    // Preset to the value that the way through unit 2 gives, so the pass meets an equal entry as
    // well as a better one.
    table(1, 1, 3) = 49;
    RelayPass(table, 1);
    EXPECT_EQ(Relay(1, 1, 4), 50);
    EXPECT_EQ(Relay(1, 1, 3), 49);
    EXPECT_EQ(Relay(1, 2, 4), 49);
}

// Fewest rebroadcasts from each member to every other, by breadth-first search over the direct links
// where only the relay role passes a call on; -1 = unreachable.
std::vector<std::vector<int>> FewestRebroadcasts(const std::vector<std::vector<bool>>& linked,
                                                 const std::vector<bool>& relays) {
    const size_t n = linked.size();
    std::vector<std::vector<int>> result(n, std::vector<int>(n, -1));
    for (size_t s = 0; s < n; ++s) {
        std::vector<int> hops(n, -1);
        hops[s] = 0;
        std::deque<size_t> queue{s};
        while (!queue.empty()) {
            const size_t x = queue.front();
            queue.pop_front();
            // The start may call whatever its role. Another member without the relay role is still
            // reached and keeps its hop count, but the search does not go on from it.
            if (x != s && !relays[x]) continue;
            for (size_t y = 0; y < n; ++y)
                if (linked[x][y] && hops[y] < 0) {
                    // The queue runs in order of hops, so the first visit is the shortest way and
                    // later ones are skipped by the test for a negative count.
                    hops[y] = hops[x] + 1;
                    queue.push_back(y);
                }
        }
        // One hop is a direct link and needs no rebroadcast, so three hops count as 2. Members
        // never reached keep -1.
        for (size_t t = 0; t < n; ++t)
            if (t != s && hops[t] > 0) result[s][t] = hops[t] - 1;
    }
    return result;
}

TEST_F(RelayPassTest, RandomNetsAgreeWithAShortestPathSearch) {
    struct Case {
        int16_t kind;
        int16_t maxRebroadcasts;
        double linkChance;
    };
    // The link chance falls as the limit rises, since sparser nets have longer shortest ways and
    // so put the higher limits to use.
    const Case cases[] = {{Voice, 0, 0.25},   {Cluster, 1, 0.2}, {Cluster, 2, 0.15},
                          {Cluster, 3, 0.12}, {Cluster, 6, 0.1}, {Cluster, 40, 0.08}};
    constexpr int kUnits = 24;
    // The fixed seed makes the nets repeatable, but all cases draw from this one generator in
    // turn: an added case or extra draw changes every net after it.
    std::mt19937 rng(20240517);
    for (const Case& c : cases) {
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(testing::Message()
                         << "kind " << c.kind << " max " << c.maxRebroadcasts << " round " << round);
            Setup(1, kUnits);
            Net(1, c.kind, c.maxRebroadcasts);
            const int relayRole = c.kind == Voice ? 2 : 0;
            // The voice case carries a setting of 0, but the search has to be judged by the fixed
            // limit of 1.
            const int limit = c.kind == Voice ? 1 : c.maxRebroadcasts;
            std::uniform_real_distribution<double> chance(0.0, 1.0);
            std::uniform_int_distribution<int> role(0, 2);
            // Unit 24 stays out of the net; a few members are disabled.
            std::vector<int> members;
            for (int u = 1; u < kUnits; ++u) {
                Join(1, u, role(rng));
                if (chance(rng) < 0.15)
                    Units(u).Enabled = 0;
                else
                    members.push_back(u);
            }
            // From here p and q index the enabled members, not units. The list is ascending, so p
            // < q also means members[p] < members[q].
            const size_t n = members.size();
            std::vector<std::vector<bool>> linked(n, std::vector<bool>(n, false));
            std::vector<bool> relays(n);
            for (size_t p = 0; p < n; ++p) {
                relays[p] = (Membership(1, members[p]) & RoleMask) == relayRole;
                for (size_t q = p + 1; q < n; ++q)
                    if (chance(rng) < c.linkChance) {
                        // The search reads the links both ways, so both directions are set; Link
                        // fills both halves of the table itself.
                        linked[p][q] = linked[q][p] = true;
                        Link(1, members[p], members[q]);
                    }
            }
            // Links of disabled units and of the non-member must not carry anything.
            for (int u = 1; u < kUnits; ++u)
                if (Units(u).Enabled == 0) {
                    // These links go into the table but not into linked, so a pass that used them
                    // would give qualities the search does not expect.
                    Link(1, u, kUnits);
                    for (int m : members)
                        if (chance(rng) < 0.5) Link(1, u, m);
                }
            const LinkMatrixTable before = table;
            RelayPass(table, 1);

            const auto fewest = FewestRebroadcasts(linked, relays);
            for (size_t p = 0; p < n; ++p)
                for (size_t q = p + 1; q < n; ++q) {
                    const int f = fewest[p][q];
                    // With a limit of 2, f = 0 gives 50 and f = 2 gives 48, while f = 3 and the
                    // unreachable -1 both give 0.
                    const int expected = f >= 0 && f <= limit ? 50 - f : 0;
                    EXPECT_EQ(Relay(1, members[p], members[q]), expected) << members[p] << "-" << members[q];
                }
            for (int a = 1; a <= kUnits; ++a)
                for (int b = 1; b <= kUnits; ++b) {
                    // Everything else must be unchanged: the direct half, the diagonal and pairs
                    // with a disabled unit or unit 24. As a < b, only b can be unit 24.
                    const bool memberPair =
                        a < b && Units(a).Enabled != 0 && Units(b).Enabled != 0 && b != kUnits;
                    if (!memberPair) {
                        EXPECT_EQ(table(1, a, b), before(1, a, b)) << a << "," << b;
                    }
                }
        }
    }
}

}  // namespace
