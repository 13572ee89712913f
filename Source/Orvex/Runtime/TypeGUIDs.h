/*
 * Holds GUID and name texts as constant character arrays, grouped by the part a text plays. To
 * create an object, a text from Class, Function, BinaryFunction or FunctionsOperation goes first
 * and the interface's text second; TypeName and TypeGUID describe types instead, as TTypeTraits
 * does for IEventProvider and IDynamicObject. The arrays are constant-initialised, so they are
 * ready before any static initialiser registers a factory with them. Being inline, each stays a
 * single object however many source files include it.
 */
#pragma once

// Class and interface GUID texts of the object factory and of the type
// information objects. They are written into presets, plug-in state and model
// state and compared byte for byte, letter case included: never retype or
// normalise one, take it from here.
namespace Orvex::Runtime::GUIDs
{

// Interfaces that the factory creates objects as.
namespace Interface
{
// The text mixes letter cases: the c in 421c is lower case while its other letters are capitals.
// Written as 421C it would be a different key, and the registry lookup would find nothing.
inline constexpr char IFunction[] = "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}";
inline constexpr char IBinaryFunction[] = "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}";
inline constexpr char IConstant[] = "{EAD44198-7EE3-4880-BC12-476597EF40AA}";
// The value, its loader on the next line and its saver further down have separate texts, so
// answering to one of them does not mean answering to the others.
inline constexpr char IDynamicPropertyValue[] = "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}";
inline constexpr char IDynamicPropertyValueLoader[] = "{B65A11D7-5588-436B-9418-4E0C965068B1}";
inline constexpr char IAudioPluginPropertyValue[] = "{1CB9A905-C305-400d-8779-1D74B17255AB}";
// Members of the dynamic object of a model object (value serialisers, file
// loader and saver, events, capture) and the delayed-load side of a value.
inline constexpr char IValueSerialize[] = "{953AB8FA-6848-432F-8E73-D4F694BF659F}";
// IValueSerialize, IValueSerializable and IValueDeSerialize look alike but have unrelated texts. A
// mix-up compiles, because GetObject takes any text and returns a void pointer, so it shows only
// at run time.
inline constexpr char IValueSerializable[] = "{4D6801CB-A793-4C49-ABD4-A1DC158287FA}";
inline constexpr char IValueDeSerialize[] = "{D1F0A0F3-3AD5-4A22-8010-78E0372FD076}";
inline constexpr char IFileLoader[] = "{8F8BF8FC-C260-4D18-9054-A725DBF8F679}";
inline constexpr char IFileSaver[] = "{E706244D-E092-4670-BF22-3556D6B36683}";
inline constexpr char IValueChangedEventProvider[] = "{DC3A7CEB-F679-4717-9E05-43AA308C0208}";
inline constexpr char IConstCapture[] = "{40047891-EDD1-426A-877A-93CEEF991585}";
inline constexpr char ICapture[] = "{34B7CD13-56B2-453F-95B4-15D0EC4D71FE}";
inline constexpr char IDelayedPropertyValue[] = "{E798CCC4-918C-4C8F-8FF1-13D2242030A7}";
inline constexpr char IDynamicPropertyValueSaver[] = "{07868611-591A-4A07-8231-FCC096AFD03C}";
// The named-objects proxy factory that a model exposed on another thread offers.
inline constexpr char INamedObjectsFactory[] = "{DAAB4E88-C323-49DE-A272-A0BB8AD91134}";
// What a custom property value takes from its host: audio settings, the
// sample rate alone, the user's preferences, its property's metadata.
inline constexpr char IAudioInit[] = "{8A9E5CCD-CA2F-4624-9AB6-BFC70768FEBE}";
inline constexpr char IAudioSampleRate[] = "{574C8AD2-6323-4f69-8F26-2E156B5F914C}";
inline constexpr char IPreferencesConnect[] = "{E00CA5A9-58FA-4e78-B724-556D1F9F9E2D}";
inline constexpr char IMetadataConnect[] = "{0C7CC0AC-17AF-464C-B487-4463DAC47516}";
} // namespace Interface

// Classes created by GUID. CDataBuffer, Char, Float and Double are registered as their own
// interface, so the same text serves as both GUIDs of their pair.
namespace Class
{
// Changing a class text leaves state that was already saved naming a GUID no factory is registered
// for, and CreateObject then returns null. Renaming the constant has no such effect, since only
// the text is stored and compared.
inline constexpr char CConstantFunction[] = "{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}";
inline constexpr char CConstantBinaryFunction[] = "{D21815E0-885C-4996-B493-90E08E953055}";
inline constexpr char CEmptyDynamicPropertyValue[] = "{161949FE-1A10-44e5-80F6-0B946CA65F5B}";
inline constexpr char CSubSkinPersistentData[] = "{C01F507E-1AD7-494C-819F-CD269B04257B}";
// Forms both halves of its own key: this text, a hyphen, then this text again. An entry from
// Interface in second place would name another pair.
inline constexpr char CDataBuffer[] = "{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}";
// The lower-case words char, float and double are keywords and cannot be identifiers. TTypeTraits
// returns these three texts for the built-in types, so the same text reaches the factory as class
// and as interface.
inline constexpr char Char[] = "{48317915-FFB3-43b3-BE98-21A9441D79C3}";
inline constexpr char Float[] = "{D7393EC0-18C1-4733-B0B0-26C5E5CBFBE9}";
inline constexpr char Double[] = "{78341601-E4A6-4c98-88F4-79B2619C9AE1}";
// CBinaryFunctionsIf, CConstantsIf and CFunctionsIf are three separate classes. Every GUID
// constant here has the same array type, so the compiler cannot notice when one is used in place
// of another.
inline constexpr char CBinaryFunctionsIf[] = "{3CBEA486-8961-436A-8448-1A70D5E80E37}";
inline constexpr char CConstantsIf[] = "{549EE09F-9F56-4242-88D7-AE4A6F915E8B}";
inline constexpr char CFunctionsIf[] = "{73BD765D-A0CB-4069-8B58-A08ABA3A88F7}";
inline constexpr char CPCADataPropertyValue[] = "{8A0BC79F-ADAB-4435-9537-FBEF9CBB138C}";
inline constexpr char CParamsMappingTable[] = "{D0A22DA4-83B1-4dd4-A037-7509D066EE26}";
inline constexpr char CMIDIRoutingTable[] = "{8AEA2701-2745-4DF5-A676-A38410DC2723}";
// The loader and the value are two classes, and the CVST3 entries below are two more. State names
// one exact class, so the VST and VST3 texts are not interchangeable.
inline constexpr char CVSTPluginPropertyLoader[] = "{E7787AC0-ACF0-4D05-835B-2B2873E09513}";
inline constexpr char CVSTPluginPropertyValue[] = "{37B3E375-2258-4189-8507-350088B68F4C}";
inline constexpr char CVST3PluginPropertyLoader[] = "{5B0B1FE2-600B-465C-8475-406D0F298701}";
inline constexpr char CVST3PluginPropertyValue[] = "{F3E2022D-A285-4F68-9D9A-9BD01C3C1479}";
// A class text such as this belongs in the first argument of CreateObject. With the two arguments
// swapped the call still compiles, but MakeKey joins them the other way round and the lookup
// misses.
inline constexpr char CConstant[] = "{8794ACBA-1CC8-4ab8-902F-3A2C352E66CE}";
inline constexpr char CSweptValues[] = "{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}";
inline constexpr char CSweptCurvesFunction[] = "{D4E5AB2C-72BD-446e-BC18-BA7745DCA94A}";
// Combination and Composition entries are different classes, and their singular and plural forms
// are uneven: CConstantsCombination but CConstantComposition, CBinaryFunctionsCombination but
// CBinaryFunctionComposition, while CFunctionsCombination and CFunctionsComposition are both
// plural.
inline constexpr char CConstantsCombination[] = "{5145420A-1DCF-449e-8AC4-0006CF96D0F2}";
inline constexpr char CConstantComposition[] = "{83F37E7C-0ABF-4083-9F35-DD6310CC0951}";
inline constexpr char CFunctionsCombination[] = "{FA439331-DF20-4e00-8922-1FEEE83F9B39}";
inline constexpr char CFunctionsComposition[] = "{C6B18AB7-10C4-46c3-975E-91255060ECA9}";
inline constexpr char CFunctionProxy[] = "{709DCE8B-8C2B-44c4-AF00-EF02D7F53121}";
inline constexpr char CBinaryFunctionsCombination[] = "{A8FBFEF4-0FFE-41a6-83AC-D8B94B84AABF}";
inline constexpr char CBinaryFunctionComposition[] = "{D9BEEC6F-C530-46c7-A19C-FF009E5E2C26}";
inline constexpr char CBinaryFunctionProxy[] = "{3F409A8F-20F5-4531-80DA-99441215C125}";
inline constexpr char CBiquadGain[] = "{F5A5C4CC-51D6-49ec-A269-A3B2B1E8037E}";
inline constexpr char CBiquadPhaseShift[] = "{EAC674E4-4C25-46bd-8D83-F9BB83604BA7}";
inline constexpr char CFilterCascadeGainResponse[] = "{72AD14F5-FAB4-49ca-ADF7-1D4E49DA19FF}";
inline constexpr char CMonoQuadGain[] = "{6B11EF2E-A2FC-461f-8775-5CAA554B2F35}";
inline constexpr char CMonoQuadPhaseShift[] = "{48B0C70A-D795-4688-B588-A030C7283963}";
inline constexpr char GenericPropertyValueWrapperBinaryFunction[] = "{07CCE9DC-E06A-43B9-B552-9D297CC5ED98}";
inline constexpr char GenericPropertyValueWrapperFunction[] = "{60E838D9-DCCA-411A-ACB4-8467D45379C0}";
inline constexpr char CDSPStatePropertyValue[] = "{05F50BE1-02C8-48A6-9340-CF3D48BBF570}";
} // namespace Class

// Library functions of one variable (TFunction), created as IFunction.
namespace Function
{
// Creating this function looks up this text, a hyphen and the IFunction text, 38 + 1 + 38 = 77
// characters. The array has 39 elements because of the terminator, so sizeof is not the text
// length.
inline constexpr char Abs[] = "{7D162F87-5903-4052-9DE6-1A40211A5812}";
inline constexpr char Ceil[] = "{BC7532AE-67AC-4498-9173-B49FBADBBCD8}";
inline constexpr char Cos[] = "{8D84EA0E-1D78-4169-96A2-A6C37A8ACD46}";
inline constexpr char Cosh[] = "{83C7C189-D7BB-4b92-899F-892D82545E44}";
inline constexpr char Exp[] = "{40211AEA-B310-4254-BE94-B7E5B99CE707}";
inline constexpr char Floor[] = "{D40F8690-718C-4618-8C0F-0557C0DE4093}";
inline constexpr char FromdB[] = "{18C4A2D7-BD79-486a-B12E-B21F32FBBF0F}";
inline constexpr char Identity[] = "{83A9F6B1-2360-44f2-9EA2-C0A75A47A554}";
inline constexpr char Log[] = "{7367BBAB-A156-48b9-A512-4F1912C56839}";
inline constexpr char Negate[] = "{69196412-EAD8-45aa-B0F6-BD128B2E5E8E}";
// NormExp1, NormExp2, NormExp3 and the plain NormExp are four entries, and NormLog below comes in
// the same four forms. The unnumbered one is not an alias of the others: each has its own text.
inline constexpr char NormExp1[] = "{8D0E0F88-5C79-4f48-AD24-1C6BE1A8904B}";
inline constexpr char NormExp2[] = "{47C095AC-4502-4b60-97D3-B3D3F3A7A87A}";
inline constexpr char NormExp3[] = "{F9CA1474-22AE-400b-AFC8-D9A077738A81}";
inline constexpr char NormExp[] = "{FB1F81BF-F8E7-40ba-8EBE-403988A2E994}";
inline constexpr char NormLog1[] = "{10DF14BD-357A-4458-905B-369AD2FD8B21}";
inline constexpr char NormLog2[] = "{716AB1B3-FEA8-4dec-B3EA-99B1CCDF852D}";
inline constexpr char NormLog3[] = "{7F4CF089-3DF2-40e4-83F3-736603B40160}";
inline constexpr char NormLog[] = "{94E073D9-BACD-49be-B08C-A70980F5E84E}";
inline constexpr char NormSymSquare[] = "{A5C847A7-CAE4-4950-AE75-F03245ACDAD9}";
inline constexpr char NormSymSquareRoot[] = "{4C6119FA-911C-4C11-80D8-9BA9BBE844DA}";
// The lower-case word not is an operator token in C++, as is and for the next group, so neither
// spelling could serve as an identifier.
inline constexpr char Not[] = "{F6D3F1CB-9FC7-414e-A0EF-A5D60928AC52}";
inline constexpr char Round[] = "{D5FB4F0A-614D-422e-877F-87FB9894ADCB}";
inline constexpr char SignedSquare[] = "{9753A270-3E4D-48B8-AA98-37483A960268}";
inline constexpr char SignedSquareRoot[] = "{44A1E876-9610-4AF3-8684-D90A779E2E7B}";
inline constexpr char Sin[] = "{50F1B4E0-13CD-42b1-AD49-4D63F0CF2432}";
inline constexpr char Sinh[] = "{07429AE8-D018-4df8-B2F3-C9534773818F}";
inline constexpr char Square[] = "{F31A0DDB-1670-420a-AA0B-4AED41271DBC}";
inline constexpr char SquareRoot[] = "{9BA5267D-D300-4315-8C25-BDF46423F139}";
inline constexpr char Tan[] = "{4E0F4888-B561-4e5a-9563-315B667D1E18}";
inline constexpr char Tanh[] = "{37350F24-0D6A-43ac-BAF2-EC78838DA237}";
inline constexpr char TodB[] = "{9C5BC273-DBD2-4900-B2C7-BAA8A4284487}";
} // namespace Function

// Library functions of two variables (TBinaryFunction), created as IBinaryFunction.
namespace BinaryFunction
{
inline constexpr char And[] = "{CB069C1A-0CF5-46e2-B43F-E0DDDCDC739F}";
inline constexpr char Average[] = "{9038848C-7E52-4f6e-AE4A-ED90434DA85A}";
inline constexpr char BitValue[] = "{4DBEFED1-6F7A-4A1A-9611-87AC7CB54F66}";
inline constexpr char Difference[] = "{B32E9916-D75D-4a9f-B240-C07B49A87E16}";
inline constexpr char Distance[] = "{9704DD1D-629D-45ea-AB62-D54657D47EC9}";
inline constexpr char Division[] = "{B5669294-5F80-4c67-B405-5D4B61363532}";
inline constexpr char Equality[] = "{63B8D979-D152-438a-87B6-B48231AA2B6E}";
inline constexpr char GreaterThan[] = "{7C4EE5B2-03D0-4d5c-A040-35E565535C0A}";
inline constexpr char GreaterThanEqual[] = "{1840E00F-B2A7-46e7-B48B-79ECC2E61AEA}";
inline constexpr char LowerThan[] = "{A8DC6D2E-36B4-4c13-859A-A79594E40ABA}";
inline constexpr char LowerThanEqual[] = "{AEE0F237-8EEC-43fc-B440-EFA3DC05AA2E}";
inline constexpr char Max[] = "{B48E24EF-CB0D-4bc6-B55E-370474A89CE7}";
inline constexpr char Min[] = "{95C6E20A-3D3C-4087-AE9E-33900A0BE55C}";
// Module and Modulo are one letter apart but have different texts, so neither can stand in for the
// other in saved state.
inline constexpr char Module[] = "{5300A115-1DD0-4694-B21A-6D6E1232AF8A}";
inline constexpr char Modulo[] = "{531FD5C1-F795-41af-8E20-BB3B4C1DAEA4}";
inline constexpr char NotEqual[] = "{BA4B3571-18B4-41af-90BE-C43889CFB186}";
inline constexpr char Or[] = "{31547569-62DE-4f2d-817B-E272ACD7E188}";
inline constexpr char Power[] = "{F9BD87B6-6B43-4678-BF35-84EB34DC47C2}";
inline constexpr char Product[] = "{6CD1764A-CCA1-4872-B522-E5D286388A08}";
inline constexpr char Sum[] = "{A5E6BA89-DBC5-4659-BCAB-6CAD11C0FDB3}";
inline constexpr char X[] = "{665E9CCB-3130-40d1-A010-CF45501EF826}";
inline constexpr char Y[] = "{5B8476AC-CC3B-4cd5-9F3B-3AB71CE7E2D0}";
} // namespace BinaryFunction

// An operation of two variables applied to two functions (TFunctionsOperation), created
// as IFunction.
namespace FunctionsOperation
{
// Sum, Product, Difference and Division also exist in BinaryFunction with other texts; those go
// with IBinaryFunction, these with IFunction. Where using-directives open both namespaces, a plain
// Sum is ambiguous, so write the namespace in front.
inline constexpr char Sum[] = "{B8280134-87FF-44ae-809E-1B645160B214}";
inline constexpr char Product[] = "{3D5E106B-C306-476c-8817-24E755168A5C}";
inline constexpr char Difference[] = "{F95377FF-6828-4a2d-8CB9-2A63C47EA65D}";
inline constexpr char Division[] = "{41B8F3B2-540C-4c85-B874-FFA435C71129}";
} // namespace FunctionsOperation

// Names that the type information objects report, keyed by the type they describe:
// ICaptureX and IConstCaptureX stand for TICaptureObject and TIConstCaptureObject over
// the value and info of parameters (double, IConstParamInfo), curves (const IFunction&,
// IConstCurveInfo), surfaces (const IBinaryFunction&, IConstSurfaceInfo), strings
// (const char*, IConstStringInfo) and custom properties (const IDynamicPropertyValue&,
// IConstCustomPropertyInfo).
namespace TypeName
{
// The object factory does not use these names: its keys are built from GUID texts alone. Comparing
// types does not need them either, since TTypeInfo keeps one instance per type.
inline constexpr char ICaptureParam[] = "ICaptureParam";
inline constexpr char ICaptureCurve[] = "ICaptureCurve";
inline constexpr char ICaptureSurface[] = "ICaptureSurface";
inline constexpr char ICaptureString[] = "ICaptureString";
inline constexpr char ICaptureCustomProperty[] = "ICaptureCustomProperty";
inline constexpr char IConstCaptureParam[] = "IConstCaptureParam";
inline constexpr char IConstCaptureCurve[] = "IConstCaptureCurve";
inline constexpr char IConstCaptureSurface[] = "IConstCaptureSurface";
inline constexpr char IConstCaptureString[] = "IConstCaptureString";
inline constexpr char IConstCaptureCustomProperty[] = "IConstCaptureCustomProperty";
inline constexpr char IConstParamInfo[] = "IConstParamInfo";
inline constexpr char IConstObjectInfo[] = "IConstObjectInfo";
inline constexpr char IConstAction[] = "IConstAction";
// TTypeTraits returns this together with TypeGUID::IEventProvider. Only the shared identifier
// links the two lists, so a type that takes both texts from here needs an entry in each.
inline constexpr char IEventProvider[] = "IEventProvider";
inline constexpr char IConstCollection[] = "IConstCollection";
inline constexpr char ICollection[] = "ICollection";
inline constexpr char IConstObjectsGroup[] = "IConstObjectsGroup";
inline constexpr char IObjectsGroup[] = "IObjectsGroup";
// The one name in this group whose text differs from its identifier: it carries the Runtime::
// qualifier, and GetName reports it in that longer form.
inline constexpr char IDynamicObject[] = "Runtime::IDynamicObject";
inline constexpr char ISkinModel[] = "ISkinModel";
} // namespace TypeName

// GUIDs that the type information objects report, keyed as TypeName.
namespace TypeGUID
{
inline constexpr char ICaptureParam[] = "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}";
inline constexpr char ICaptureCurve[] = "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}";
inline constexpr char ICaptureSurface[] = "{98B642F9-935C-4f63-94FD-66A23E6E11B2}";
inline constexpr char ICaptureString[] = "{1D41C51D-D802-4836-BFC9-14D33EDE6974}";
inline constexpr char ICaptureCustomProperty[] = "{D6F430BF-27F2-4412-95D9-BFCACAB3FDDD}";
inline constexpr char IConstCaptureParam[] = "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}";
inline constexpr char IConstCaptureCurve[] = "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}";
inline constexpr char IConstCaptureSurface[] = "{72BCFC64-1048-4321-BA13-3A56808BD2F3}";
inline constexpr char IConstCaptureString[] = "{30196F3F-B5D5-4571-930A-83D3F0E32D16}";
inline constexpr char IConstCaptureCustomProperty[] = "{3DBC9638-F75F-40c4-866D-74377031ECC8}";
inline constexpr char IConstParamInfo[] = "{DFBF1DCC-A091-49ea-A2A0-6A347FDEB201}";
inline constexpr char IConstObjectInfo[] = "{F72B56FD-F79E-4C90-9E81-D9C03EF13B48}";
inline constexpr char IConstAction[] = "{4C631B07-8FDD-4987-9124-736B79C0F3E0}";
// Also a lookup key: objects are asked for this interface by its type GUID, so the asking side and
// the answering object must both use this text.
inline constexpr char IEventProvider[] = "{BC06277B-720E-490E-A863-C52138618F0B}";
inline constexpr char IConstCollection[] = "{678763D0-382C-4946-A1B9-5F13ACD72127}";
inline constexpr char ICollection[] = "{933F7F5A-E9E7-41f1-BD26-D139A3175F33}";
inline constexpr char IConstObjectsGroup[] = "{0779F8E6-34E0-4DA5-9307-ECC37BE0FA8A}";
inline constexpr char IObjectsGroup[] = "{12663D68-42B5-49C5-B0FD-980E2E9CC844}";
inline constexpr char IDynamicObject[] = "{D8677D56-C42F-4831-BB39-F0F1036244A9}";
inline constexpr char ISkinModel[] = "{B016A005-F4AF-4481-90F5-E26269045BAE}";
// Has no counterpart in TypeName, so type information for it has to take its name text from
// somewhere else.
inline constexpr char IRefreshTime[] = "{27D125AE-F5BF-49a3-BFC1-50C5E94910B9}";
} // namespace TypeGUID

// The proxy sides (capture interface joined with the proxy's update side) of
// the capture interfaces, handed out by the multi-thread proxy table.
namespace ProxyInterface
{
// The ten capture types of TypeGUID each have a counterpart here, with Proxy added to the
// identifier and a text of its own. A pointer obtained through one of these texts must be cast to
// the proxy type: that type joins two interfaces, and a direct cast from void pointer to one of
// them skips the address adjustment it may need.
inline constexpr char ICaptureParamProxy[] = "{A8AA2B66-EB69-4C72-9AC9-37369F16311C}";
inline constexpr char IConstCaptureParamProxy[] = "{BAC12AE3-7DDA-424B-A108-5576161281A6}";
// Strings come before curves and surfaces here but after them in TypeGUID, so match the two lists
// by identifier and not by position.
inline constexpr char ICaptureStringProxy[] = "{F1B8BEA2-6A67-4A55-8861-D6F8FC80CB85}";
inline constexpr char IConstCaptureStringProxy[] = "{38FB6757-9CDB-44F1-AAF0-873477AE0819}";
inline constexpr char ICaptureCurveProxy[] = "{7DA8231B-9D60-4743-AF67-5D5DF1D40180}";
inline constexpr char IConstCaptureCurveProxy[] = "{C4A61C8A-65F0-4933-8949-A12FDCE557FD}";
inline constexpr char ICaptureSurfaceProxy[] = "{2492DF0E-0252-4F8E-9EBA-88F489CF775E}";
inline constexpr char IConstCaptureSurfaceProxy[] = "{91338A77-B291-40CF-8C1F-05E09722D0B5}";
inline constexpr char ICaptureCustomPropertyProxy[] = "{2224A92F-9E26-465A-910E-FEF1186B5FF1}";
inline constexpr char IConstCaptureCustomPropertyProxy[] = "{EF6F657A-84DA-4B14-B207-16850C0956A4}";
} // namespace ProxyInterface

} // namespace Orvex::Runtime::GUIDs
