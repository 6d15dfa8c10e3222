#include "game/groundcombat/controller/Singleton.h"

#include <gtest/gtest.h>

#include <memory>

namespace Skarvelans
{
namespace SingletonTestFile
{
namespace
{

class Probe : public Singleton<Probe>
{
};

class OtherProbe : public Singleton<OtherProbe>
{
};

class Named
{
public:
    virtual ~Named() = default;
    int32_t id = 7;
};

// A class with virtual functions whose single-instance base is not its first base.
class VirtualProbe : public Named, public Singleton<VirtualProbe>
{
public:
    ~VirtualProbe() override = default;
};

TEST(SingletonTest, TheInstancePointerFollowsTheLiveInstanceOfEachClass)
{
    EXPECT_EQ(Probe::GetInstance(), nullptr);
    {
        auto first = std::make_unique<Probe>();
        EXPECT_EQ(Probe::GetInstance(), first.get());
        EXPECT_EQ(OtherProbe::GetInstance(), nullptr);

        auto second = std::make_unique<Probe>();
        EXPECT_EQ(Probe::GetInstance(), second.get());
        first.reset(); // the older one going must not clear the newer one's pointer
        EXPECT_EQ(Probe::GetInstance(), second.get());
    }
    EXPECT_FALSE(Probe::HasInstance());
}

TEST(SingletonTest, AClassWithVirtualFunctionsGetsBackItsWholeObject)
{
    {
        VirtualProbe probe;
        ASSERT_EQ(VirtualProbe::GetInstance(), &probe);
        EXPECT_EQ(VirtualProbe::GetInstance()->id, 7);
    }
    EXPECT_FALSE(VirtualProbe::HasInstance());
}

} // namespace
} // namespace SingletonTestFile
} // namespace Skarvelans
