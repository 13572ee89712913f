#pragma once

// Classes and interfaces that exist only to exercise the object factory.
namespace OrvexTests
{

class ITestShape
{
public:
    virtual int GetCorners() const = 0;
    virtual ~ITestShape() = default;

    static const char* GetStaticTypeName() { return "ITestShape"; }
    static const char* GetStaticTypeGUID() { return "{5D0C2A71-0B7E-4c1a-9F3E-2A6B1C0D9E11}"; }
};

class ITestNamed
{
public:
    virtual const char* GetLabel() const = 0;
    virtual ~ITestNamed() = default;

    static const char* GetStaticTypeName() { return "ITestNamed"; }
    static const char* GetStaticTypeGUID() { return "{A1B2C3D4-E5F6-4a7b-8c9d-0E1F2A3B4C5D}"; }
};

// Counts the live instances, so a test sees what a factory deleted.
class CTestSquare : public ITestShape
{
public:
    CTestSquare() { ++s_alive; }
    ~CTestSquare() override { --s_alive; }
    int GetCorners() const override { return 4; }

    static const char* GetStaticTypeGUID() { return "{0F1E2D3C-4B5A-4c6d-8E7F-9A0B1C2D3E4F}"; }

    static inline int s_alive = 0;
};

// ITestNamed is its second base, so the interface pointer differs from the
// object's address.
class CTestNamedTriangle : public ITestShape, public ITestNamed
{
public:
    int GetCorners() const override { return 3; }
    const char* GetLabel() const override { return "triangle"; }

    static const char* GetStaticTypeGUID() { return "{7C6B5A49-3827-4165-9A4B-3C2D1E0F9A8B}"; }
};

} // namespace OrvexTests
