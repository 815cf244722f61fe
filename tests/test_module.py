import tarvik


def test_module_frame():
    assert tarvik.__doc__ == ""
    assert tarvik.__all__ == [name for name in tarvik.__all__]
    for name in tarvik.__all__:
        assert isinstance(getattr(tarvik, name), type)
